#include "ToolSmallBodies.h"

#include "SmallBodyData.h"
#include "SmallBodyPick.h"
#include "ToolOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace {

// A file's name as the messages quote it: whole, since it is the user's
// own path and not a pasted argument.
std::string quotedPath(const std::string& file)
{
    return "'" + file + "'";
}

std::string listed(const std::vector<std::string>& labels)
{
    std::string text;
    for (const std::string& label : labels) {
        if (!text.empty())
            text += ", ";
        text += label;
    }
    return text;
}

} // namespace

ElementSource ElementSourceOf(const std::optional<std::string>& elementsFile)
{
    if (elementsFile)
        return {{*elementsFile}, quotedPath(*elementsFile), false};
    return {DefaultSmallBodyFiles(), "the default set (" + quotedPath(DefaultSmallBodyDir()) + ")", true};
}

bool ReadToolSmallBodies(const char* program, const ElementSource& source, const SmallBodySink& sink,
                         const char* what, std::ostream& err)
{
    // A fault of the whole file (empty, of no known format) is said once, in
    // the line that ends the run when no body came of it.
    std::optional<std::string> fileFault;
    const auto onProblem = [&](SmallBodyFileProblem&& problem) {
        const std::string text = SmallBodyProblemTextEnglish(problem);
        if (problem.fault == SmallBodyFault::EmptyFile || problem.fault == SmallBodyFault::UnknownFormat
            || problem.fault == SmallBodyFault::ReadFailed) {
            fileFault = text;
            return;
        }
        if (!source.defaultSet)
            err << program << ": " << text << '\n';
    };
    std::size_t opened = 0;
    std::size_t read = 0;
    for (const std::string& file : source.files) {
        errno = 0;
        std::error_code ignored;
        const bool directory = std::filesystem::is_directory(file, ignored);
        std::ifstream in;
        if (!directory)
            in.open(file, std::ios::binary);
        if (directory || !in) {
            if (source.defaultSet)
                continue;
            const int error = directory ? EISDIR : errno;
            err << program << ": cannot open " << quotedPath(file) << ": "
                << (error != 0 ? std::strerror(error) : "the file cannot be read") << '\n';
            return false;
        }
        ++opened;
        ReadSmallBodyFile(
            in, file,
            [&](SmallBodyElements&& body) {
                ++read;
                sink(std::move(body));
            },
            onProblem);
    }
    if (opened == 0) {
        err << program << ": no default set of small bodies in " << quotedPath(DefaultSmallBodyDir())
            << " (installed with the viewer; SOLAR_SYSTEM_DATA_DIR names a folder holding small-bodies/): "
               "give --elements FILE\n";
        return false;
    }
    if (read == 0) {
        if (fileFault)
            err << program << ": " << *fileFault << "; " << what << '\n';
        else
            err << program << ": no body in " << source.name << " could be read\n";
        return false;
    }
    if (fileFault)
        err << program << ": " << *fileFault << '\n';
    return true;
}

std::optional<SmallBodyElements> PickToolSmallBody(const char* program, const ElementSource& source,
                                                   const std::string& query, std::ostream& err)
{
    SmallBodyPicker picker(query);
    if (!ReadToolSmallBodies(
            program, source, [&picker](SmallBodyElements&& body) { picker.add(std::move(body)); }, "no body to show",
            err))
        return std::nullopt;
    const SmallBodyPick pick = picker.result();
    if (pick.matches == 0) {
        err << program << ": no body of " << source.name << " (" << pick.bodies << " read) answers to "
            << QuotedArgument(query);
        if (!pick.candidates.empty())
            err << "; perhaps " << listed(pick.candidates);
        else
            err << "; give its number, name or designation as the file has them";
        err << '\n';
        return std::nullopt;
    }
    if (pick.matches > 1) {
        err << program << ": " << QuotedArgument(query) << " answers to " << pick.matches << " bodies of "
            << source.name << ": " << listed(pick.candidates);
        if (pick.matches > pick.candidates.size())
            err << " and " << pick.matches - pick.candidates.size() << " more";
        const bool sameBody = std::all_of(pick.candidates.begin(), pick.candidates.end(),
                                          [&pick](const std::string& label) { return label == pick.candidates[0]; });
        err << (sameBody ? "; the file holds that body more than once: keep one" : "; give the designation of one")
            << '\n';
        return std::nullopt;
    }
    return pick.body;
}

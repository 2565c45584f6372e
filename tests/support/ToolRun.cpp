#include "ToolRun.h"

#include <sstream>

ToolRun RunTool(ToolEntry entry, const char* program, std::vector<const char*> args)
{
    args.insert(args.begin(), program);
    std::ostringstream out;
    std::ostringstream err;
    const int status = entry(static_cast<int>(args.size()), args.data(), out, err);
    return {status, out.str(), err.str()};
}

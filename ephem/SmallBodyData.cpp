#include "SmallBodyData.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

std::string DefaultSmallBodyDir()
{
    namespace fs = std::filesystem;
    if (const char* dir = std::getenv("SOLAR_SYSTEM_DATA_DIR"); dir && *dir)
        return (fs::path(dir) / "small-bodies").string();
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    const fs::path bin = error ? fs::current_path(error) : exe.parent_path();
    return (bin.parent_path() / "share" / "solar-system" / "small-bodies").string();
}

std::vector<std::string> DefaultSmallBodyFiles()
{
    const std::filesystem::path dir = DefaultSmallBodyDir();
    return {(dir / "asteroids.json").string(), (dir / "comets.json").string()};
}

SmallBodyLoad LoadSmallBodyFiles(const std::vector<std::string>& paths)
{
    SmallBodyLoad load;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            load.problems.push_back({path, 0, 0, SmallBodyFault::CannotOpen, {}});
            continue;
        }
        ReadSmallBodyFile(in, path, load.bodies, load.problems);
    }
    return load;
}

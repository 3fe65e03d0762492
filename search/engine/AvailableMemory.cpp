/*
 * Estimates how many bytes the process can still take, as the least of several limits the Linux
 * kernel reports. Bytes reads the system's available memory, two resource limits of the process
 * and the limits of its control group, and passes each through Least. A source that is missing,
 * unreadable or unlimited yields no value and leaves the minimum alone. Text parsing sits apart
 * from file reading, in Field, Room and GroupPath, which work on plain strings. On other platforms
 * the answer is kUnknown.
 */
#include "search/engine/AvailableMemory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace AvailableMemory {

namespace {

// A file that cannot be opened gives an empty text, which the parsers treat as no value.
std::string Read(const std::string &path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reads the leading digits and ignores what follows, so " 2048 kB" gives 2048. Text without digits
// in front, such as "max", and numbers beyond 64 bits give nothing.
std::optional<std::uint64_t> Number(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

std::uint64_t Least(std::uint64_t a, std::optional<std::uint64_t> b) { return b ? std::min(a, *b) : a; }

#ifdef __linux__
// The room under a resource limit for what /proc/self/status reports as `used`.
std::optional<std::uint64_t> LimitRoom(int resource, std::string_view status, std::string_view used)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    // Field has already turned kB into bytes, the unit of the limit. A missing entry counts as
    // nothing used.
    const std::uint64_t taken = Field(status, used).value_or(0);
    return limit.rlim_cur > taken ? limit.rlim_cur - taken : 0;
}

// The least room under the limits of the group and the groups above it.
std::optional<std::uint64_t> GroupRoom()
{
    bool version2 = false;
    const std::optional<std::string> path = GroupPath(Read("/proc/self/cgroup"), version2);
    if (!path)
        return std::nullopt;
    const std::string base = version2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
    const char *limitFile = version2 ? "/memory.max" : "/memory.limit_in_bytes";
    const char *usageFile = version2 ? "/memory.current" : "/memory.usage_in_bytes";
    std::optional<std::uint64_t> least;
    // A limit on a parent group also binds its children, so from /a/b the walk goes on to /a and
    // then to the root. A level without a readable limit is skipped.
    for (std::string group = *path;;) {
        // The root adds nothing to the base path, since the file names bring their own slash.
        const std::string folder = base + (group == "/" ? "" : group);
        if (const auto room = Room(Read(folder + limitFile), Read(folder + usageFile)))
            least = std::min(least.value_or(*room), *room);
        if (group == "/" || group.empty())
            break;
        const auto slash = group.rfind('/');
        group = slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
    }
    return least;
}
#endif

} // namespace

std::optional<std::uint64_t> Field(std::string_view text, std::string_view name)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The colon must follow the name directly, so a longer name with the same beginning does
        // not match. The length test comes first, because it keeps the index of the colon inside
        // the line.
        if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':')
            continue;
        line.remove_prefix(name.size() + 1);
        const auto value = Number(line);
        if (!value)
            return std::nullopt;
        // "MemAvailable: 2048 kB" gives 2048 * 1024 = 2097152; a line without the unit is taken as
        // it stands.
        return line.find("kB") != std::string_view::npos ? *value * 1024 : *value;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> Room(std::string_view limit, std::string_view usage)
{
    const auto most = Number(limit);
    if (!most)
        return std::nullopt; // "max", or nothing to read
    const std::uint64_t used = Number(usage).value_or(0);
    // Usage may exceed the limit: 1200 used of 1000 gives 0, where the unsigned difference would
    // wrap to a huge number.
    return *most > used ? *most - used : 0;
}

std::optional<std::string> GroupPath(std::string_view cgroupFile, bool &version2)
{
    std::optional<std::string> unified;
    for (std::size_t at = 0; at < cgroupFile.size();) {
        const std::size_t end = std::min(cgroupFile.find('\n', at), cgroupFile.size());
        const std::string_view line = cgroupFile.substr(at, end - at);
        at = end + 1;
        // id:controllers:path
        const auto first = line.find(':');
        // Only the first two colons separate fields, so a path may contain colons itself.
        const auto second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos)
            continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string path(line.substr(second + 1));
        // A line such as "0::/app" names the version 2 group. It is only remembered, because a
        // later line may still show that version 1 manages the memory.
        if (line.substr(0, first) == "0" && controllers.empty())
            unified = path;
        std::string_view rest = controllers;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            // Compares whole list entries: "cpu,memory" matches at its second entry. Such a line
            // wins over the version 2 group, wherever it stands in the file.
            if (rest.substr(0, comma) == "memory") {
                version2 = false;
                return path;
            }
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
    version2 = unified.has_value();
    return unified;
}

std::uint64_t Bytes()
{
#ifdef __linux__
    // The start of a minimum: it is returned unchanged when no source has a figure.
    std::uint64_t least = kUnknown;
    least = Least(least, Field(Read("/proc/meminfo"), "MemAvailable"));
    const std::string status = Read("/proc/self/status");
    least = Least(least, LimitRoom(RLIMIT_AS, status, "VmSize"));
    least = Least(least, LimitRoom(RLIMIT_DATA, status, "VmData"));
    least = Least(least, GroupRoom());
    return least;
#else
    return kUnknown;
#endif
}

} // namespace AvailableMemory

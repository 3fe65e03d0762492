// AvailableMemory: how many more bytes this process can take without being
// refused or killed, asked before a large table is reserved (with overcommit,
// a reservation succeeds even where touching it later gets the process killed).
//
// The least of: the system's available memory (MemAvailable in /proc/meminfo),
// the room under the process's address-space and data limits (RLIMIT_AS
// against VmSize, RLIMIT_DATA against VmData) and the room under the memory
// limit of its control group and of each group above it (cgroup v2
// memory.max - memory.current, v1 memory.limit_in_bytes - memory.usage_in_bytes).
// What cannot be read does not limit; where nothing can be read (not Linux),
// the answer is kUnknown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AvailableMemory {

inline constexpr std::uint64_t kUnknown = UINT64_MAX;

std::uint64_t Bytes();

// The pieces, on the texts of the files they read.
// A "Name:   1234 kB" line of /proc/meminfo or /proc/self/status, in bytes.
std::optional<std::uint64_t> Field(std::string_view text, std::string_view name);
// The room under a cgroup limit: limit - usage, 0 when over, none for "max" or an unreadable limit.
std::optional<std::uint64_t> Room(std::string_view limit, std::string_view usage);
// The memory group's path in /proc/self/cgroup: the v1 line of the memory controller, else the v2 line.
std::optional<std::string> GroupPath(std::string_view cgroupFile, bool &version2);

} // namespace AvailableMemory

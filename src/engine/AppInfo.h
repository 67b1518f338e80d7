#pragma once

namespace appinfo {
inline constexpr const char* kTitle = "Lanternworks";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;
} // namespace appinfo

// The names of the run's control files, known to the area run that writes
// them and to the change set that reads them back: the index ECHOAREA.CTL,
// and beside it each group's file, its letter and ".CTL".
#pragma once

namespace korvelin {

inline constexpr const char* kEchoAreaName = "ECHOAREA.CTL";
inline constexpr const char* kGroupFileExtension = ".CTL";

}  // namespace korvelin

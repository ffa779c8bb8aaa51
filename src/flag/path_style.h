// The two path conventions the flag path is composed for.
#pragma once

namespace quellnet {

// dos: "\" and "/" separate, "\" is written, a drive may lead, the directory is upper-cased.
// posix: only "/" separates and is written, no drives, the directory is used as given.
enum class path_style { dos, posix };

} // namespace quellnet

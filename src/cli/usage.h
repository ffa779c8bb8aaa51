// The banner and usage lines.
#pragma once

namespace quellnet {

void write_usage();

} // namespace quellnet

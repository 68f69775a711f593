#pragma once
// How many processors this process may run on: its affinity, not the machine's count, so
// that a process pinned to one core does not start a second thread for nothing.
namespace sondrel {

int UsableProcessorCount();

}  // namespace sondrel

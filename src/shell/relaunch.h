#pragma once
// Starting the program afresh after an update: the executable's path is taken at start-up,
// because a package upgrade replaces the file while the old program still runs.
namespace kestova::shell {

// Main thread, once at start-up.
void remember_program_for_relaunch();

// Replaces this process with a new start of the program (without the old arguments). Call
// only after the shell has shut down; when the new start cannot be made, the process ends.
[[noreturn]] void relaunch_program(int exit_code);

}  // namespace kestova::shell

// Runs a step as the unprivileged user 65534, so that permission bits hold also for tests run as
// root (root writes through them).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tovrin::editor::test {

// Runs the step in a child process that has dropped to uid and gid 65534 and returns what the
// step returned; without root, runs it here. Nothing when the user cannot be changed.
std::optional<std::string> runAsNobody(const std::function<std::string()>& step);

}  // namespace tovrin::editor::test

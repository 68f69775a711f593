#pragma once
// The version of what --json and --csv write. It changes only when a member or a column is
// renamed, removed, moved (CSV) or given another meaning; new JSON members may come without
// a change, never a new CSV column. Scripts check it to know they read what they expect.
namespace sondrel {

constexpr int kReportSchema = 1;

}  // namespace sondrel

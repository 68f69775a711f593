#pragma once
// The version of what --json and --csv write. It changes only when a member or a column is
// renamed, removed, moved (CSV) or given another meaning; new JSON members may come without
// a change, never a new CSV column. Scripts check it to know they read what they expect.
namespace sondrel {

// 2: a file name is written as its UTF-8, its other bytes as \udc80-\udcff, not every byte
// from 0x80 as U+0080-U+00FF; with --chunks, CSV's status is the findings' judgement.
constexpr int kReportSchema = 2;

}  // namespace sondrel

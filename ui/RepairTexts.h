#pragma once
// What the repair says in the window: the question that lists a plan's changes, the name
// the save dialog proposes, and the result with the copy's checks. UTF-8 for the boxes.
#include <string>

#include "analysis/repair/RepairCopy.h"

// The changes, one a line as sondrel-repair prints them, in the question before the dialog.
std::string RepairQuestionText(const std::string& Path, const sondrel::TRepairPlan& Plan);
// The bytes after the RIFF chunk, and the question: are they audio (CanExtend), or may they
// be left out.
std::string TailQuestionText(const std::string& Path, const sondrel::TTailFacts& Facts, bool CanExtend, bool CanDrop);
// "NAME (repaired).wav" in the folder of Path (narrow in, narrow out).
std::string RepairedCopyName(const std::string& Path);
// The copy, its size and its two checks (or why line 20 says NG, or that it is RF64).
std::string RepairDoneText(const std::string& Copy, const sondrel::TRepairResult& Result);

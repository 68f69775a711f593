#pragma once
// The broadcast rules, as findings when asked for: EBU Tech 3285 (with R98's coding history
// and R99's originator reference) and the FADGI guidelines for the broadcast extension and
// INFO, each with codes of its own prefix.
#include <string>
#include <vector>

#include "analysis/metadata/MetadataContext.h"
#include "analysis/walk/FindingList.h"

namespace sondrel {

enum class TRuleSet { None, Ebu, Fadgi };

// "ebu", "fadgi", "none" (or ""); false for any other name.
bool ParseRuleSet(const std::string& name, TRuleSet& rules);

// Adds a finding for each rule of the set that the file's metadata breaks.
void CheckBroadcastRules(TRuleSet rules, const TMetadataContext& context, TFindingList& findings);

// Findings with those of the rules for metadata added, by offset: a map's, for a view.
std::vector<TFinding> WithRuleFindings(std::vector<TFinding> findings, const TMetadataContext* metadata,
                                       TRuleSet rules);

// The parts of the rules that a test or a script can read on their own.
bool IsEbuDate(const std::string& text);  // yyyy-mm-dd (or _ : space . between)
bool IsEbuTime(const std::string& text);  // hh:mm:ss (or - _ space . between)
bool IsR99Reference(const std::string& text);
bool IsIso8601Date(const std::string& text);  // yyyy, yyyy-mm, yyyy-mm-dd, with a time after a T
// The first fault of a coding history by R98, or "" when it keeps the grammar.
std::string CodingHistoryFault(const std::string& history);

}  // namespace sondrel

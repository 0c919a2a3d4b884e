// Which sentences of a meeting matter most: centrality over a graph of sentences joined by the
// words they share (TextRank, idf-weighted cosine edges), tilted towards the sentences that
// resemble the user's typed notes; and which sentences say nearly the same as another.
#pragma once

#include "common/deadline.hpp"

#include <string>
#include <vector>

namespace kestova {

struct RankedText {
  std::vector<std::string> words;  // distinct content words, lower case
  std::size_t tokens = 0;          // all word tokens
};

[[nodiscard]] RankedText ranked_text(const std::string& sentence);

// One score per sentence, higher is more central; sentences much like an anchor gain. Equal
// input gives equal scores.
[[nodiscard]] std::vector<double> centrality(const std::vector<RankedText>& sentences,
                                             const std::vector<RankedText>& anchors, const Deadline& deadline);

// For each sentence, true when a sentence that scores higher (or equal and earlier) says nearly
// the same: most of their word tokens are shared.
[[nodiscard]] std::vector<bool> near_duplicates(const std::vector<std::string>& sentences,
                                                const std::vector<double>& scores, const Deadline& deadline);

}  // namespace kestova

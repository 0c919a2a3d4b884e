#include "templates/sentence_rank.hpp"

#include "common/text_util.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace kestova {
namespace {

// Words in more sentences than this join too many pairs to say which are alike; they also
// weigh least. Keeps the graph sparse on very long meetings.
constexpr std::size_t kMaxPostings = 400;
constexpr double kDamping = 0.85;
constexpr int kIterations = 40;
constexpr double kAnchorWeight = 3.0;
constexpr double kSameJaccard = 0.6;
constexpr double kSameContainment = 0.85;

using Postings = std::map<std::string, std::vector<std::size_t>, std::less<>>;

Postings postings_of(const std::vector<RankedText>& texts) {
  Postings out;
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (const auto& w : texts[i].words) out[w].push_back(i);
  return out;
}

// The length weight: a two-word remark is rarely what a meeting was about.
double length_weight(std::size_t tokens) {
  if (tokens < 4) return 0.3;
  if (tokens < 6) return 0.7;
  if (tokens > 45) return 0.8;
  return 1.0;
}

}  // namespace

RankedText ranked_text(const std::string& sentence) {
  const auto tokens = word_tokens(sentence);
  std::set<std::string> distinct;
  for (const auto& w : tokens)
    if (!is_stop_word(w) && (w.size() > 2 || static_cast<unsigned char>(w[0]) >= 0x80)) distinct.insert(w);
  return {{distinct.begin(), distinct.end()}, tokens.size()};
}

std::vector<double> centrality(const std::vector<RankedText>& sentences, const std::vector<RankedText>& anchors,
                               const Deadline& deadline) {
  const std::size_t n = sentences.size();
  if (n == 0) return {};
  const Postings postings = postings_of(sentences);
  std::map<std::string, double, std::less<>> idf;
  for (const auto& [w, list] : postings) idf[w] = std::log(1.0 + double(n) / double(list.size()));
  auto norm = [&](const RankedText& t) {
    double sum = 0;
    for (const auto& w : t.words)
      if (auto it = idf.find(w); it != idf.end()) sum += it->second * it->second;
    return std::sqrt(sum);
  };
  std::vector<double> norms(n);
  for (std::size_t i = 0; i < n; ++i) norms[i] = norm(sentences[i]);

  // Edges: for every pair that shares a word, the cosine of their idf-weighted word sets.
  std::vector<std::map<std::size_t, double>> edges(n);
  for (const auto& [w, list] : postings) {
    deadline.check();
    if (list.size() < 2 || list.size() > kMaxPostings) continue;
    const double weight = idf.at(w) * idf.at(w);
    for (std::size_t a = 0; a < list.size(); ++a)
      for (std::size_t b = a + 1; b < list.size(); ++b) {
        const double v = weight / (norms[list[a]] * norms[list[b]]);
        edges[list[a]][list[b]] += v;
        edges[list[b]][list[a]] += v;
      }
  }

  // Personalisation: every sentence a little, those close to a typed note more.
  std::vector<double> prior(n, 1.0);
  for (const auto& anchor : anchors) {
    deadline.check();
    std::map<std::size_t, double> shared;
    for (const auto& w : anchor.words) {
      const auto it = postings.find(w);
      if (it == postings.end() || it->second.size() > kMaxPostings) continue;
      for (auto i : it->second) shared[i] += idf.at(w) * idf.at(w);
    }
    const double anchor_norm = norm(anchor);
    for (const auto& [i, dot] : shared) prior[i] += kAnchorWeight * dot / (anchor_norm * norms[i]);
  }
  const double prior_sum = std::accumulate(prior.begin(), prior.end(), 0.0);
  for (auto& p : prior) p /= prior_sum;

  std::vector<double> out_weight(n, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    for (const auto& [j, v] : edges[i]) out_weight[i] += v;
  std::vector<double> rank(prior), next(n);
  for (int round = 0; round < kIterations; ++round) {
    deadline.check();
    double dangling = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (out_weight[i] == 0) dangling += rank[i];
    for (std::size_t i = 0; i < n; ++i) next[i] = (1.0 - kDamping + kDamping * dangling) * prior[i];
    for (std::size_t i = 0; i < n; ++i)
      for (const auto& [j, v] : edges[i]) next[j] += kDamping * rank[i] * v / out_weight[i];
    rank.swap(next);
  }
  for (std::size_t i = 0; i < n; ++i) rank[i] *= double(n) * length_weight(sentences[i].tokens);
  return rank;
}

std::vector<bool> near_duplicates(const std::vector<std::string>& sentences, const std::vector<double>& scores,
                                  const Deadline& deadline) {
  const std::size_t n = sentences.size();
  std::vector<std::vector<std::string>> tokens(n);
  std::vector<RankedText> content(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto t = word_tokens(sentences[i]);
    std::sort(t.begin(), t.end());
    t.erase(std::unique(t.begin(), t.end()), t.end());
    tokens[i] = std::move(t);
    content[i] = ranked_text(sentences[i]);
  }
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return scores[a] > scores[b]; });

  auto same = [&](std::size_t a, std::size_t b) {
    std::vector<std::string> common;
    std::set_intersection(tokens[a].begin(), tokens[a].end(), tokens[b].begin(), tokens[b].end(),
                          std::back_inserter(common));
    const double shared = double(common.size());
    const double either = double(tokens[a].size() + tokens[b].size()) - shared;
    const double smaller = double(std::min(tokens[a].size(), tokens[b].size()));
    if (either == 0) return true;
    return shared / either >= kSameJaccard || (smaller >= 4 && shared / smaller >= kSameContainment);
  };

  // Each kept sentence is compared only with kept ones that share a content word with it (or,
  // having none, with the other sentences without one).
  std::vector<bool> dropped(n, false);
  std::map<std::string, std::vector<std::size_t>, std::less<>> kept_by_word;
  std::vector<std::size_t> kept_without_words;
  for (std::size_t k = 0; k < n; ++k) {
    if ((k & 63) == 0) deadline.check();
    const std::size_t i = order[k];
    std::set<std::size_t> candidates;
    for (const auto& w : content[i].words)
      if (auto it = kept_by_word.find(w); it != kept_by_word.end() && it->second.size() <= kMaxPostings)
        candidates.insert(it->second.begin(), it->second.end());
    if (content[i].words.empty()) candidates.insert(kept_without_words.begin(), kept_without_words.end());
    dropped[i] = std::any_of(candidates.begin(), candidates.end(), [&](std::size_t j) { return same(i, j); });
    if (dropped[i]) continue;
    for (const auto& w : content[i].words) kept_by_word[w].push_back(i);
    if (content[i].words.empty()) kept_without_words.push_back(i);
  }
  return dropped;
}

}  // namespace kestova

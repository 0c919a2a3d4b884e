#include "templates/generator.hpp"

#include "common/deadline.hpp"
#include "common/text_util.hpp"
#include "templates/output_language.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace kestova {
namespace {

struct Sentence {
  std::string text;
  std::string speaker;
  std::size_t position = 0;
  std::vector<std::string> content_words;  // distinct, lower case
  double score = 0;
};

constexpr std::size_t kSummarySentences = 3;
constexpr std::size_t kListItems = 5;
constexpr std::size_t kDecisions = 8;
constexpr std::size_t kActions = 10;

const std::regex& decision_cue() {
  static const std::regex re(
      R"(\b(we decided|decided|we agreed|agreed (to|on|that)|decision|let's go with|we('ll| will) go with|approved|settled on|commit(ted)? to)\b)",
      std::regex::icase);
  return re;
}

const std::regex& action_cue() {
  static const std::regex re(
      R"(\b(i'll|we'll|you'll|will|going to|need to|needs to|have to|action item|action|todo|to-do|follow up|follow-up|take care of|assign(ed)?|deadline|by (monday|tuesday|wednesday|thursday|friday|tomorrow|next week|end of (the )?(day|week|month))|next step)\b)",
      std::regex::icase);
  return re;
}

const std::regex& risk_cue() {
  static const std::regex re(
      R"(\b(risk|risks|risky|concern|concerned|worried|worry|blocker|blocked|blocking|issue|issues|problem|problems|delay|delayed|tight|depends on|dependency|constraint|can't|cannot|objection|unclear)\b)",
      std::regex::icase);
  return re;
}

bool named_speaker(const std::string& speaker) { return !speaker.empty() && speaker != "You" && speaker != "Others"; }

std::vector<std::string> content_words(const std::string& text) {
  std::set<std::string> distinct;
  for (auto& w : word_tokens(text))
    if (!is_stop_word(w) && (w.size() > 2 || static_cast<unsigned char>(w[0]) >= 0x80)) distinct.insert(w);
  return {distinct.begin(), distinct.end()};
}

std::vector<Sentence> collect(const GeneratorInput& in) {
  std::vector<Sentence> out;
  std::set<std::string> seen;
  auto add = [&](const std::string& text, const std::string& speaker) {
    in.deadline.check();
    for (auto& s : split_sentences(text)) {
      if (!seen.insert(to_lower(s)).second) continue;
      Sentence sentence{s, speaker, out.size(), content_words(s), 0};
      out.push_back(std::move(sentence));
    }
  };
  add(in.note, "");
  const std::size_t note_count = out.size();
  for (const auto& row : in.transcript) add(row.text, row.speaker);

  std::map<std::string, int> freq;
  for (const auto& s : out)
    for (const auto& w : s.content_words) ++freq[w];
  for (auto& s : out) {
    if ((s.position & 255) == 0) in.deadline.check();
    double sum = 0;
    for (const auto& w : s.content_words) sum += freq[w];
    const double tokens = double(std::max<std::size_t>(1, word_tokens(s.text).size()));
    s.score = sum / std::sqrt(tokens);
    if (tokens < 4) s.score *= 0.5;
    if (s.position < note_count) s.score *= 1.5;  // the user's own notes weigh more
  }
  return out;
}

// Indices of the best n sentences passing keep(), in their original order. Each weight
// is computed once: a weight may cost as much as the sentence is long.
template <class Keep, class Weight>
std::vector<std::size_t> best(const std::vector<Sentence>& all, std::size_t n, Keep keep, Weight weight,
                              const Deadline& deadline) {
  std::vector<std::pair<double, std::size_t>> ranked;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if ((i & 255) == 0) deadline.check();
    if (keep(all[i])) ranked.emplace_back(weight(all[i]), i);
  }
  const std::size_t keep_n = std::min(n, ranked.size());
  std::partial_sort(
      ranked.begin(), ranked.begin() + std::ptrdiff_t(keep_n), ranked.end(),
      [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
  std::vector<std::size_t> idx;
  for (std::size_t k = 0; k < keep_n; ++k) idx.push_back(ranked[k].second);
  std::sort(idx.begin(), idx.end());
  return idx;
}

std::string bullet_lines(const std::vector<Sentence>& all, const std::vector<std::size_t>& idx, bool with_owner) {
  std::string out;
  for (auto i : idx) {
    if (!out.empty()) out += "\n";
    out += "- " + all[i].text;
    if (with_owner && named_speaker(all[i].speaker)) out += " (" + all[i].speaker + ")";
  }
  return out;
}

class SectionFiller {
 public:
  SectionFiller(std::vector<Sentence> sentences, const FollowUpPhrases& phrases, const Deadline& deadline)
      : all_(std::move(sentences)), phrases_(phrases), deadline_(deadline) {
    summary_ = best(
        all_, kSummarySentences, [](const Sentence& s) { return !is_question(s.text); }, score, deadline_);
    if (summary_.empty())
      summary_ = best(
          all_, 1, [](const Sentence&) { return true; }, score, deadline_);
  }

  [[nodiscard]] std::string summary_text() const {
    std::string out;
    for (auto i : summary_) out += (out.empty() ? "" : " ") + all_[i].text;
    return out;
  }

  std::string fill(const TemplateSection& section) {
    const std::string& k = section.kind;
    if (k == "summary") return summary_text();
    if (k == "decisions") return bullet_lines(all_, cue(decision_cue(), kDecisions), false);
    if (k == "actionItems") return bullet_lines(all_, cue(action_cue(), kActions), true);
    if (k == "risks") return bullet_lines(all_, cue(risk_cue(), kListItems), false);
    if (k == "followUp") return follow_up(section);
    return key_points(section);
  }

 private:
  std::vector<std::size_t> cue(const std::regex& re, std::size_t n) const {
    return best(
        all_, n, [&](const Sentence& s) { return !is_question(s.text) && std::regex_search(s.text, re); }, score,
        deadline_);
  }

  std::vector<std::size_t> questions(std::size_t n) const {
    return best(
        all_, n, [](const Sentence& s) { return is_question(s.text); }, score, deadline_);
  }

  // Key-point sections share the sentences out: each takes the best ones not used by an
  // earlier one, favouring sentences that share words with its title and instructions.
  std::string key_points(const TemplateSection& section) {
    const auto topic_words = content_words(section.title + " " + section.instructions);
    const std::set<std::string_view> topic(topic_words.begin(), topic_words.end());
    const std::set<std::size_t> summary(summary_.begin(), summary_.end());
    auto relevance = [&](const Sentence& s) {
      std::size_t overlap = 0;
      for (const auto& w : s.content_words) overlap += topic.count(w);
      return s.score * (1.0 + 2.0 * double(overlap));
    };
    auto pick = best(
        all_, kListItems,
        [&](const Sentence& s) {
          return !is_question(s.text) && !used_.count(s.position) && !summary.count(s.position);
        },
        relevance, deadline_);
    // A short meeting runs out of fresh sentences: a later section then repeats the ones that
    // fit its topic best rather than stay empty.
    if (pick.empty())
      pick = best(
          all_, kListItems, [](const Sentence& s) { return !is_question(s.text); }, relevance, deadline_);
    if (pick.empty()) pick = summary_;
    used_.insert(pick.begin(), pick.end());
    return bullet_lines(all_, pick, false);
  }

  std::string follow_up(const TemplateSection& section) const {
    const std::string id = to_lower(section.id + " " + section.title);
    if (id.find("question") != std::string::npos) return bullet_lines(all_, questions(kDecisions), false);
    const auto actions = cue(action_cue(), kListItems);
    if (id.find("draft") != std::string::npos || id.find("message") != std::string::npos) {
      std::string msg = phrases_.greeting + "\n\n" + phrases_.thanks + summary_text();
      if (!actions.empty()) msg += "\n\n" + phrases_.next_steps + "\n" + bullet_lines(all_, actions, true);
      return msg + "\n\n" + phrases_.closing;
    }
    std::vector<std::size_t> items = actions;
    for (auto q : questions(kListItems)) items.push_back(q);
    std::sort(items.begin(), items.end());
    return bullet_lines(all_, items, true);
  }

  static double score(const Sentence& s) { return s.score; }

  std::vector<Sentence> all_;
  const FollowUpPhrases& phrases_;
  const Deadline& deadline_;
  std::vector<std::size_t> summary_;
  std::set<std::size_t> used_;
};

std::string slug(const std::string& title) {
  std::string out;
  for (unsigned char c : to_lower(title)) {
    if (std::isalnum(c))
      out.push_back(char(c));
    else if (!out.empty() && out.back() != '_')
      out.push_back('_');
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "section" : out;
}

}  // namespace

GeneratedNote generate_note(const GeneratorInput& in) {
  GeneratedNote out;
  auto sentences = collect(in);
  if (sentences.empty()) {
    out.error_message = "The meeting has no transcript or notes to generate from.";
    return out;
  }
  SectionFiller filler(std::move(sentences), follow_up_phrases_in(in.language), in.deadline);
  const NoteTemplate& t = *in.note_template;
  out.ok = true;
  out.title = trim(in.meeting_title).empty() ? template_name_in(t, in.language) : trim(in.meeting_title);
  out.short_summary = filler.summary_text();
  // The title travels in its own field: the Markdown begins with the first section, so a page
  // that shows the title above the note does not show it twice.
  for (const auto& section : t.sections) {
    in.deadline.check();
    GeneratedSection g{section.id, section.kind, section_title_in(t, section, in.language), filler.fill(section)};
    if (!g.content.empty()) {
      if (!out.markdown.empty()) out.markdown += "\n";
      out.markdown += "## " + g.title + "\n\n" + g.content + "\n";
    }
    out.sections.push_back(std::move(g));
  }
  return out;
}

std::vector<GeneratedSection> sections_from_markdown(const std::string& markdown, const NoteTemplate* t,
                                                     const std::string& language) {
  std::vector<GeneratedSection> out;
  std::string preamble;
  std::istringstream in(markdown);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("## ")) {
      const std::string title = trim(std::string_view(line).substr(3));
      GeneratedSection s{slug(title), "keyPoints", title, ""};
      if (t)
        for (const auto& ts : t->sections)
          if (to_lower(ts.title) == to_lower(title) || section_title_in(*t, ts, language) == title)
            s.section_id = ts.id, s.kind = ts.kind;
      out.push_back(std::move(s));
    } else if (line.starts_with("# ") && out.empty()) {
      continue;
    } else {
      (out.empty() ? preamble : out.back().content) += line + "\n";
    }
  }
  for (auto& s : out) s.content = trim(s.content);
  if (out.empty() && !trim(preamble).empty()) out.push_back({"summary", "summary", "Summary", trim(preamble)});
  return out;
}

nlohmann::json sections_json(const std::vector<GeneratedSection>& sections) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& s : sections)
    out.push_back({{"section_id", s.section_id}, {"kind", s.kind}, {"title", s.title}, {"content", s.content}});
  return out;
}

}  // namespace kestova

#include "templates/generator.hpp"

#include "common/deadline.hpp"
#include "common/readable_text.hpp"
#include "common/text_util.hpp"
#include "templates/note_cues.hpp"
#include "templates/output_language.hpp"
#include "templates/sentence_rank.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>

namespace kestova {
namespace {

struct Sentence {
  std::string text;
  std::string speaker;
  RankedText words;
  double score = 0;
  bool question = false;
  bool decision = false;
  bool risk = false;
  bool next_step = false;
  bool small_talk = false;
  std::optional<ActionOwner> owner;
};

// What a section of a template is filled with.
enum class Use { summary, decisions, actions, risks, questions, next_steps, message, key_points };

struct Fill {
  const TemplateSection* section = nullptr;
  Use use = Use::key_points;
  std::set<std::string> topic;  // the section's title and instruction words, stemmed
  std::vector<std::size_t> picked;
};

constexpr std::size_t kDecisions = 8;
constexpr std::size_t kActions = 10;
constexpr std::size_t kListItems = 6;

std::string stem(std::string word) {
  if (word.ends_with("'s")) word.resize(word.size() - 2);
  if (word.size() > 4 && word.ends_with("s")) word.pop_back();
  return word;
}

bool mentions(const TemplateSection& s, std::string_view word) {
  return to_lower(s.id + " " + s.title).find(word) != std::string::npos;
}

Use use_of(const TemplateSection& s) {
  if (s.kind == "summary") return Use::summary;
  if (s.kind == "decisions") return Use::decisions;
  if (s.kind == "actionItems") return Use::actions;
  if (s.kind == "risks") return Use::risks;
  if (s.kind == "followUp") {
    if (mentions(s, "question")) return Use::questions;
    if (mentions(s, "draft") || mentions(s, "message")) return Use::message;
    return Use::next_steps;
  }
  return Use::key_points;
}

bool fits(const Fill& f, const Sentence& s) {
  if (s.small_talk) return false;
  switch (f.use) {
    case Use::decisions:
      return s.decision && !s.question;
    case Use::actions:
      return s.owner && !s.question;
    case Use::risks:
      return s.question ? mentions(*f.section, "question") : s.risk;
    case Use::questions:
      return s.question;
    case Use::next_steps:
      return s.next_step && !s.question;
    case Use::summary:
    case Use::key_points:
      return !s.question;
    case Use::message:
      return false;
  }
  return false;
}

std::size_t capacity(Use use) {
  if (use == Use::decisions) return kDecisions;
  if (use == Use::actions) return kActions;
  return kListItems;
}

// The meeting's sentences as a reader sees them, once each. The user's typed notes are anchors
// that raise the sentences like them; only a meeting without a transcript is told from them.
std::vector<Sentence> collect(const GeneratorInput& in) {
  std::vector<Sentence> spoken, typed;
  std::set<std::string> seen;
  auto add = [&](std::vector<Sentence>& into, const std::string& text, const std::string& speaker) {
    in.deadline.check();
    for (auto& s : split_sentences(text)) {
      if (!seen.insert(to_lower(s)).second) continue;
      Sentence sentence;
      sentence.words = ranked_text(s);
      sentence.text = std::move(s);
      sentence.speaker = speaker;
      into.push_back(std::move(sentence));
    }
  };
  for (const auto& row : in.transcript) add(spoken, readable_utterance(row.text, true), row.speaker);
  add(typed, in.note, "");
  std::vector<Sentence> out = spoken.empty() ? std::move(typed) : std::move(spoken);
  std::vector<RankedText> words, anchors;
  for (const auto& s : out) words.push_back(s.words);
  if (!spoken.empty())
    for (const auto& s : typed) anchors.push_back(s.words);
  const auto scores = centrality(words, anchors, in.deadline);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i].score = scores[i];
    texts.push_back(out[i].text);
  }
  const auto same = near_duplicates(texts, scores, in.deadline);
  std::vector<Sentence> kept;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (same[i]) continue;
    if ((i & 255) == 0) in.deadline.check();
    Sentence& s = out[i];
    s.question = is_question(s.text);
    s.decision = decision_sentence(s.text);
    s.risk = risk_sentence(s.text);
    s.next_step = next_step_sentence(s.text);
    s.small_talk = small_talk(s.text);
    s.owner = action_owner(s.text);
    kept.push_back(std::move(s));
  }
  return kept;
}

class NoteWriter {
 public:
  NoteWriter(std::vector<Sentence> sentences, const NoteTemplate& t, const std::string& language,
             const Deadline& deadline)
      : all_(std::move(sentences)),
        phrases_(note_phrases_in(language)),
        follow_up_(follow_up_phrases_in(language)),
        deadline_(deadline),
        used_(all_.size(), false) {
    for (const auto& section : t.sections) {
      Fill f{&section, use_of(section), {}, {}};
      for (const auto& w : ranked_text(section.title + " " + section.instructions).words) f.topic.insert(stem(w));
      fills_.push_back(std::move(f));
    }
    by_score_.resize(all_.size());
    for (std::size_t i = 0; i < all_.size(); ++i) by_score_[i] = i;
    std::stable_sort(by_score_.begin(), by_score_.end(), [&](auto a, auto b) { return all_[a].score > all_[b].score; });
    // What a sentence says picks its section first; the most central of the rest make the
    // summary; key points share out what is left. No sentence goes to two sections.
    for (Use use : {Use::decisions, Use::actions, Use::questions, Use::risks, Use::next_steps}) share(use);
    summary_ = pick_summary();
    share(Use::key_points);
  }

  [[nodiscard]] std::string summary_text() const { return joined(summary_); }

  [[nodiscard]] std::vector<GeneratedSection> sections(const NoteTemplate& t, const std::string& language) const {
    std::vector<GeneratedSection> out;
    for (const auto& f : fills_) {
      deadline_.check();
      out.push_back({f.section->id, f.section->kind, section_title_in(t, *f.section, language), content(f)});
    }
    return out;
  }

 private:
  std::vector<std::size_t> in_order(std::vector<std::size_t> idx) const {
    std::sort(idx.begin(), idx.end());
    return idx;
  }

  std::string joined(const std::vector<std::size_t>& idx) const {
    std::string out;
    for (auto i : in_order(idx)) out += (out.empty() ? "" : " ") + all_[i].text;
    return out;
  }

  std::string owner_of(const Sentence& s) const {
    const std::string& who = s.owner->who;
    if (who == "I" || who == "我") return s.speaker.empty() ? who : s.speaker;
    if (who == "we" || who == "我们") return phrases_.we;
    return who;
  }

  std::string bullets(const std::vector<std::size_t>& idx, bool owners) const {
    std::string out;
    for (auto i : in_order(idx)) {
      out += (out.empty() ? "- " : "\n- ") + all_[i].text;
      if (owners) out += " (" + owner_of(all_[i]) + ")";
    }
    return out;
  }

  // Hands the fitting sentences not yet used, most central first, to the sections of a use:
  // each to the one whose title it shares most words with, then to the one with fewest.
  void share(Use use) {
    std::vector<Fill*> targets;
    for (auto& f : fills_)
      if (f.use == use) targets.push_back(&f);
    if (targets.empty()) return;
    for (std::size_t k = 0; k < by_score_.size(); ++k) {
      if ((k & 255) == 0) deadline_.check();
      const std::size_t i = by_score_[k];
      if (used_[i]) continue;
      Fill* best = nullptr;
      std::size_t best_overlap = 0;
      for (Fill* f : targets) {
        if (f->picked.size() >= capacity(use) || !fits(*f, all_[i])) continue;
        std::size_t overlap = 0;
        for (const auto& w : all_[i].words.words) overlap += f->topic.count(stem(w));
        if (!best || overlap > best_overlap || (overlap == best_overlap && f->picked.size() < best->picked.size()))
          best = f, best_overlap = overlap;
      }
      if (!best) continue;
      best->picked.push_back(i);
      used_[i] = true;
    }
  }

  // The two to four most central statements not used by a section yet. A meeting so short
  // that other sections took every statement is summed up by its most central one, which also
  // stays where it was: a section saying nothing was decided next to a summary saying what
  // was would be worse than the repeat.
  std::vector<std::size_t> pick_summary() {
    const bool own_section =
        std::any_of(fills_.begin(), fills_.end(), [](const Fill& f) { return f.use == Use::summary; });
    std::size_t statements = 0;
    for (const auto& s : all_) statements += s.question || s.small_talk ? 0 : 1;
    const std::size_t want = statements < 8 ? 2 : statements < 20 ? 3 : 4;
    std::vector<std::size_t> out;
    for (auto i : by_score_)
      if (out.size() < want && !all_[i].question && !all_[i].small_talk && (!own_section || !used_[i]))
        out.push_back(i);
    if (out.empty()) {
      const auto i = std::find_if(by_score_.begin(), by_score_.end(), [&](auto k) { return !all_[k].question; });
      out.push_back(i == by_score_.end() ? by_score_.front() : *i);
    }
    if (own_section)
      for (auto i : out) used_[i] = true;
    return out;
  }

  std::vector<std::size_t> actions() const {
    std::vector<std::size_t> out;
    for (const auto& f : fills_)
      if (f.use == Use::actions) out.insert(out.end(), f.picked.begin(), f.picked.end());
    return out;
  }

  std::string message() const {
    std::string msg = follow_up_.greeting + "\n\n" + follow_up_.thanks + summary_text();
    if (const auto next = actions(); !next.empty()) msg += "\n\n" + follow_up_.next_steps + "\n" + bullets(next, true);
    return msg + "\n\n" + follow_up_.closing;
  }

  std::string content(const Fill& f) const {
    switch (f.use) {
      case Use::summary:
        return summary_text();
      case Use::message:
        return message();
      case Use::actions:
        return f.picked.empty() ? phrases_.no_actions : bullets(f.picked, true);
      default:
        break;
    }
    if (!f.picked.empty()) return bullets(f.picked, false);
    switch (f.use) {
      case Use::decisions:
        return phrases_.no_decisions;
      case Use::risks:
        return phrases_.no_risks;
      case Use::questions:
        return phrases_.no_questions;
      case Use::next_steps:
        return phrases_.no_follow_up;
      default:
        return phrases_.nothing_on_topic;
    }
  }

  std::vector<Sentence> all_;
  const NotePhrases& phrases_;
  const FollowUpPhrases& follow_up_;
  const Deadline& deadline_;
  std::vector<bool> used_;
  std::vector<std::size_t> by_score_;
  std::vector<Fill> fills_;
  std::vector<std::size_t> summary_;
};

// Runs of other characters become one underscore, and none stay at the ends: "Next Steps!" gives
// "next_steps". Equal titles give equal slugs, so the result is not a unique key.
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
  const NoteTemplate& t = *in.note_template;
  const NoteWriter writer(std::move(sentences), t, in.language, in.deadline);
  out.ok = true;
  out.title = trim(in.meeting_title).empty() ? template_name_in(t, in.language) : trim(in.meeting_title);
  out.short_summary = writer.summary_text();
  // The title travels in its own field: the Markdown begins with the first section (or, for a
  // note framed in another language than it quotes, with the line that says so), so a page that
  // shows the title above the note does not show it twice.
  if (const auto& line = note_phrases_in(in.language).spoken_language_line; !line.empty()) out.markdown = line + "\n";
  out.sections = writer.sections(t, in.language);
  for (const auto& g : out.sections) {
    if (g.content.empty()) continue;
    if (!out.markdown.empty()) out.markdown += "\n";
    out.markdown += "## " + g.title + "\n\n" + g.content + "\n";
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
    // "### " does not match, since its third character is not a space, so deeper headings stay in
    // the section's content.
    if (line.starts_with("## ")) {
      const std::string title = trim(std::string_view(line).substr(3));
      // These defaults hold for a heading the template does not know. On a match the template's id
      // and kind replace them, and if several sections match, the last one wins.
      GeneratedSection s{slug(title), "keyPoints", title, ""};
      if (t)
        for (const auto& ts : t->sections)
          if (to_lower(ts.title) == to_lower(title) || section_title_in(*t, ts, language) == title)
            s.section_id = ts.id, s.kind = ts.kind;
      out.push_back(std::move(s));
    } else if (line.starts_with("# ") && out.empty()) {
      // Only a "# " line before the first section is skipped as the note's title; a later one is
      // kept as content.
      continue;
    } else {
      (out.empty() ? preamble : out.back().content) += line + "\n";
    }
  }
  for (auto& s : out) s.content = trim(s.content);
  // Text without any "## " heading becomes a single summary section, and blank text gives no
  // sections.
  if (out.empty() && !trim(preamble).empty()) out.push_back({"summary", "summary", "Summary", trim(preamble)});
  return out;
}

// Starting from an explicit array makes an empty list come out as [] and not as null.
nlohmann::json sections_json(const std::vector<GeneratedSection>& sections) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& s : sections)
    out.push_back({{"section_id", s.section_id}, {"kind", s.kind}, {"title", s.title}, {"content", s.content}});
  return out;
}

}  // namespace kestova

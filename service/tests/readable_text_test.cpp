// How recognised text reads: sentence case, "I", an end mark on a finished utterance.
#include "common/readable_text.hpp"

#include <gtest/gtest.h>

namespace kestova {
namespace {

TEST(ReadableText, RecognisedWordsReadAsASentence) {
  struct Case {
    const char* recognised;
    bool finished;
    const char* shown;
  };
  const Case cases[] = {
      {"we agreed on the budget", true, "We agreed on the budget."},
      {"we agreed on the budget", false, "We agreed on the budget"},
      {"i think i'll send it and i'm done", true, "I think I'll send it and I'm done."},
      {"if i've time i'd do it", true, "If I've time I'd do it."},
      // Words that merely hold an "i" stay as they are.
      {"it is in italy", true, "It is in italy."},
      {"who owns the budget", true, "Who owns the budget?"},
      {"we ship on friday in march and may", true, "We ship on Friday in March and may."},
      {"can we agree on friday", true, "Can we agree on Friday?"},
      {"can openers are cheap", true, "Can openers are cheap."},
      {"is the demo still on", true, "Is the demo still on?"},
      {"do the tests first", true, "Do the tests first."},
      {"how", true, "How."},
      // Text that is already punctuated keeps its marks and its capitals.
      {"We decided to launch in May.", true, "We decided to launch in May."},
      {"Really?", true, "Really?"},
      {"  the numbers look fine  ", true, "The numbers look fine."},
      {"我们同意了预算", true, "我们同意了预算。"},
      {"我们同意了预算。", true, "我们同意了预算。"},
      {"the café", true, "The café."},
      {"", true, ""},
      {"   ", false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(readable_utterance(c.recognised, c.finished), c.shown) << c.recognised;
}

}  // namespace
}  // namespace kestova

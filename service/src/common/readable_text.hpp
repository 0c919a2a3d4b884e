// How recognised speech is shown: the recogniser gives lower-case words without punctuation,
// and they are stored that way; what goes to a reader (the live transcript, the transcript of a
// meeting, a generated note) reads as a sentence. Text that already has capitals and
// punctuation keeps them.
#pragma once

#include <string>
#include <string_view>

namespace kestova {

// Sentence case, "I" for a lone "i" (and "i'm", "i'll"…), capitals for days and months, and for a finished utterance an
// end mark when it has none: "?" when it opens like a question, "。" after Chinese, "." otherwise.
[[nodiscard]] std::string readable_utterance(std::string_view text, bool finished);

}  // namespace kestova

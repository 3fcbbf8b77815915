// Links of word lists: any payload after "#words=" and any text as a fragment is either
// refused with a reason and no lines, or opened; and any list of words made into a link
// opens to exactly its lines.
//
// Input: byte 0 bit 0 set, the rest is a list of words split at code 10, made into a link
// and opened; clear, the rest is opened both as a payload (base64url-encoded) and as the
// fragment's text itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "fuzz_support.h"
#include "words/wordlink.h"
#include "words/wordlist.h"

namespace {

const std::string kBase = "https://school.example/hangman/";

void checkOpened(const wordlink::Opened& opened, const std::string& what) {
    fuzz::require(opened.refusal.empty() || opened.lines.empty(),
                  what + ": a refused link has lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        std::vector<std::string> words;
        for (std::size_t start = 0; start <= rest.size();) {
            std::size_t end = rest.find('\n', start);
            if (end == std::string::npos) end = rest.size();
            words.push_back(rest.substr(start, end - start));
            start = end + 1;
        }
        const wordlink::Opened opened = wordlink::open(wordlink::linkOf(kBase, words));
        fuzz::require(opened.refusal.empty(),
                      "a list made into a link is refused: " + opened.refusal);
        fuzz::require(opened.lines == linesOf(utf8FromCp437(rest)),
                      "a list made into a link opens to other lines");
        return 0;
    }
    const wordlink::Opened payload = wordlink::open(kBase + "#words=" + wordlink::base64url(rest));
    checkOpened(payload, "a payload");
    if (payload.refusal.empty()) fuzz::require(rest[0] == 1, "a link of another version opened");
    checkOpened(wordlink::open(kBase + "#words=" + rest), "a fragment");
    return 0;
}

// The line editor behind inputLine and the item it returns.

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "console/private/console_internal.h"
#include "console/private/line_item.h"

namespace console {
namespace {

constexpr std::size_t kMostCharacters = 255;

// The editor's keys of one character; its keys of two are those of keys.h.
constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr char kEscape = 27;

bool isPrintable(unsigned char code) {
    return code >= 32 && code != 127;
}

// One line being typed in the field from (row, startColumn) to the end of the row; a text
// longer than the field shows the stretch around the cursor.
class LineEditor {
  public:
    explicit LineEditor(std::size_t limit)
        : limit_(limit), row_(cursorRow()), startColumn_(cursorColumn()) {}

    // Edits until Enter and returns the text; the cursor stands after its shown end.
    std::string read() {
        for (;;) {
            show();
            const std::string key = waitWholeKey();
            if (key.size() == 2) {
                moveOrDelete(static_cast<unsigned char>(key[1]));
            } else if (key[0] == kEnter) {
                break;
            } else {
                edit(static_cast<unsigned char>(key[0]));
            }
        }
        cursor_ = text_.size();
        show();
        setCursorMark({});
        moveCursor(row_, cursorCell());
        return text_;
    }

  private:
    int fieldWidth() const { return kColumns + 1 - startColumn_; }
    int cursorCell() const { return startColumn_ + static_cast<int>(cursor_ - firstShown_); }

    void moveOrDelete(int scanCode) {
        if (scanCode == scan::kLeft && cursor_ > 0) --cursor_;
        if (scanCode == scan::kRight && cursor_ < text_.size()) ++cursor_;
        if (scanCode == scan::kHome) cursor_ = 0;
        if (scanCode == scan::kEnd) cursor_ = text_.size();
        if (scanCode == scan::kInsert) inserting_ = !inserting_;
        if (scanCode == scan::kDelete && cursor_ < text_.size()) text_.erase(cursor_, 1);
    }

    void edit(unsigned char code) {
        if (code == kBackspace && cursor_ > 0) {
            text_.erase(--cursor_, 1);
        } else if (code == kEscape) {
            text_.clear();
            cursor_ = 0;
        } else if (isPrintable(code)) {
            type(static_cast<char>(code));
        }
    }

    void type(char code) {
        if (!inserting_ && cursor_ < text_.size()) {
            text_[cursor_++] = code;
        } else if (text_.size() < limit_) {
            text_.insert(cursor_++, 1, code);
        }
    }

    // Paints the cells of the field that differ from what it showed last (all of them the
    // first time): a key changes a cell or two, seldom the whole row.
    void show() {
        const std::size_t width = static_cast<std::size_t>(fieldWidth());
        firstShown_ = std::min(firstShown_, cursor_);
        if (cursor_ - firstShown_ >= width) firstShown_ = cursor_ - width + 1;
        std::string field = text_.substr(std::min(firstShown_, text_.size()), width);
        field.resize(width, ' ');
        for (std::size_t i = 0; i < width; ++i) {
            if (shown_.size() == width && shown_[i] == field[i]) continue;
            paintCell(row_, startColumn_ + static_cast<int>(i),
                      static_cast<unsigned char>(field[i]));
        }
        shown_ = field;
        setCursorMark({row_, cursorCell(), textColour()});
    }

    std::size_t limit_;
    int row_;
    int startColumn_;
    std::string text_;
    std::size_t cursor_ = 0;
    std::size_t firstShown_ = 0;
    bool inserting_ = true;
    std::string shown_;  // the field's characters as last painted
};

}  // namespace

std::optional<std::string> parseInputItem(const std::string& line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    std::string item;
    std::size_t rest;
    if (line[start] == '"') {
        const std::size_t close = line.find('"', start + 1);
        item = line.substr(start + 1, close == std::string::npos ? close : close - start - 1);
        rest = close == std::string::npos ? line.size() : close + 1;
    } else {
        rest = std::min(line.find(',', start), line.size());
        item = line.substr(start, rest - start);
        item.erase(item.find_last_not_of(' ') + 1);
    }
    if (line.find_first_not_of(' ', rest) != std::string::npos) return std::nullopt;
    return item;
}

}  // namespace console

std::string inputLine(const std::string& prompt, PrintEnd end, int maxLength) {
    using namespace console;
    const auto limit = std::min(static_cast<std::size_t>(std::max(maxLength, 0)), kMostCharacters);
    for (;;) {
        printText(prompt, PrintEnd::Stay);
        if (cursorColumn() > kColumns) newLine();
        const std::optional<std::string> item = parseInputItem(LineEditor(limit).read());
        if (item) {
            printText("", end);
            return *item;
        }
        newLine();
        printText("Redo from start", PrintEnd::NewLine);
    }
}

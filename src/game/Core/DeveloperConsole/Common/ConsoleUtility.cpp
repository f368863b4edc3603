/*
 * Builds text for the console: colour tags, single-line messages and table lines with fixed column
 * widths. The table methods taking one column size forward to the IndividualSize versions, which
 * assemble a line in the shared buffer `sb` and hand it to Console::WriteLine. Each of those
 * clears `sb` first, and the append helpers only add to it, so a helper called without that step
 * would continue the previous line.
 */
#include "Core/DeveloperConsole/Common/ConsoleUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Core/DeveloperConsole/Common/Console.h"

namespace Core::DeveloperConsole::Scripts::Common {

namespace {

// Clamping first keeps the result within 0 to 255, which ToHex needs for two digits per channel.
// 0.5 gives 127.5 and so 128; 1.2 gives 255.
int Channel(float value) {
    // Halves round to even, as the colour tags have always been written.
    return static_cast<int>(std::nearbyint(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Returns only the opening tag and ignores alpha. Red 1, green 0.5 and blue 0 give
// "<color=#FF8000>".
std::string ConsoleUtility::ToHex(engine::Color color) {
    // Six digits and the terminating null take 7 of the 8 characters.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02X%02X%02X", Channel(color.r), Channel(color.g),
                  Channel(color.b));
    return std::string("<color=#") + digits + ">";
}

// `color` has to be a complete opening tag such as ToHex returns, not bare digits, since only the
// closing tag is added here.
std::string ConsoleUtility::WrapInColor(const std::string& color, const std::string& value) {
    return color + value + "</color>";
}

// The length returned includes the tags: "ok" in a tag from ToHex counts 15 + 2 + 8 = 25. The text
// is built before `result` is assigned, so `result` may be the same string as `value`.
int ConsoleUtility::WrapInColor(const std::string& color, const std::string& value,
                                std::string& result) {
    result = WrapInColor(color, value);
    return static_cast<int>(result.size());
}

// Only '\n' is replaced; a '\r' before it stays in the text.
std::string ConsoleUtility::DeNewLine(const std::string& message) {
    std::string result;
    for (const char c : message) {
        if (c == '\n')
            result += COLUMN_SEPARATOR;
        else
            result += c;
    }
    return result;
}

void ConsoleUtility::Print(const std::string& line) {
    Console::WriteLine(line);
}

void ConsoleUtility::RegisterCommand(
    const std::string& name, const std::string& description, const void* owner,
    std::function<void(const std::vector<std::string>&)> callback) {
    Console::AddCommand(name, description, owner, std::move(callback));
}

// Writes a separator, then exactly columnSize characters: at size 6, "abc" gets three spaces after
// it and "abcdefgh" is cut to "abcdef". A negative size counts as 0 and leaves just the separator.
// Widths are in bytes, so colour tags and multi-byte characters use up column space.
void ConsoleUtility::appendColumn(const std::string& str, int columnSize) {
    const std::size_t size = static_cast<std::size_t>(std::max(columnSize, 0));
    const std::size_t n = std::min(str.size(), size);
    sb += COLUMN_SEPARATOR;
    sb.append(str, 0, n);
    sb.append(size - n, SPACE);
}

void ConsoleUtility::appendColumnTitle(const std::string& str, int columnSize) {
    const std::size_t size = static_cast<std::size_t>(std::max(columnSize, 0));
    const std::size_t n = std::min(str.size(), size);
    // Half of the free width goes on each side. "Name" in a column of 10 gets 3 spaces before and
    // 3 after, then the fixed 3-space gap that follows each title.
    const std::size_t pad = (size - n) / 2;
    sb.append(pad, SPACE);
    sb.append(str, 0, n);
    sb.append(pad, SPACE);
    sb.append(3, SPACE);
}

void ConsoleUtility::PrintTableRow(const std::string& A, const std::string& B, int columnSize) {
    PrintTableRowIndividualSize(A, B, columnSize, columnSize);
}

void ConsoleUtility::PrintTableRow(const std::string& A, const std::string& B, const std::string& C,
                                   int columnSize) {
    PrintTableRowIndividualSize(A, B, C, columnSize, columnSize, columnSize);
}

void ConsoleUtility::PrintTableRowIndividualSize(const std::string& A, const std::string& B,
                                                 int columnSizeA, int columnSizeB) {
    sb.clear();
    appendColumn(A, columnSizeA);
    appendColumn(B, columnSizeB);
    // appendColumn puts a separator only before its text, so the last column is closed here.
    sb += COLUMN_SEPARATOR;
    Console::WriteLine(sb);
}

void ConsoleUtility::PrintTableRowIndividualSize(const std::string& A, const std::string& B,
                                                 const std::string& C, int columnSizeA,
                                                 int columnSizeB, int columnSizeC) {
    sb.clear();
    appendColumn(A, columnSizeA);
    appendColumn(B, columnSizeB);
    appendColumn(C, columnSizeC);
    sb += COLUMN_SEPARATOR;
    Console::WriteLine(sb);
}

void ConsoleUtility::PrintTableTitles(const std::string& ATitle, const std::string& BTitle,
                                      int columnSize) {
    PrintTableTitlesIndividualSize(ATitle, BTitle, columnSize, columnSize);
}

void ConsoleUtility::PrintTableTitles(const std::string& ATitle, const std::string& BTitle,
                                      const std::string& CTitle, int columnSize) {
    PrintTableTitlesIndividualSize(ATitle, BTitle, CTitle, columnSize, columnSize, columnSize);
}

void ConsoleUtility::PrintTableTitlesIndividualSize(const std::string& ATitle,
                                                    const std::string& BTitle, int columnSizeA,
                                                    int columnSizeB) {
    sb.clear();
    // Titles carry no separators; these spaces indent the line where a table row would begin with
    // one.
    sb.append(3, SPACE);
    appendColumnTitle(ATitle, columnSizeA);
    appendColumnTitle(BTitle, columnSizeB);
    Console::WriteLine(sb);
}

void ConsoleUtility::PrintTableTitlesIndividualSize(const std::string& ATitle,
                                                    const std::string& BTitle,
                                                    const std::string& CTitle, int columnSizeA,
                                                    int columnSizeB, int columnSizeC) {
    sb.clear();
    sb.append(3, SPACE);
    appendColumnTitle(ATitle, columnSizeA);
    appendColumnTitle(BTitle, columnSizeB);
    appendColumnTitle(CTitle, columnSizeC);
    Console::WriteLine(sb);
}

}  // namespace Core::DeveloperConsole::Scripts::Common

/*
 * Helpers that build coloured text and print lines and tables for the developer console. The
 * printing template turns an object into text with its stream operator and passes it to the string
 * overload of Print. Tables come in two forms, one width shared by the columns or one width per
 * column, for two or three columns. The members are static, so no object is needed, and the only
 * state is the private builder string.
 */
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace Core::DeveloperConsole::Scripts::Common {

// Colour markup and printing helpers. The printing routines go through the Console facade
// and do nothing without a console. One shared builder: main thread only.
class ConsoleUtility {
public:
    // Three characters wide, counting the space on either side of the bar.
    static constexpr const char* COLUMN_SEPARATOR = " | ";
    static constexpr char SPACE = ' ';

    // "<color=#RRGGBB>"; alpha is not written.
    static std::string ToHex(engine::Color color);
    static std::string WrapInColor(const std::string& color, const std::string& value);
    // Returns the length of `result`.
    static int WrapInColor(const std::string& color, const std::string& value, std::string& result);
    static std::string DeNewLine(const std::string& message);

    static void Print(const std::string& line);
    template <class T>
    static void Print(const T& object) {
        // No endless recursion: for a std::string argument overload resolution prefers the plain
        // function to the template. A string literal does come here first, as an array of char,
        // and goes on as a string.
        std::ostringstream text;
        // Default stream formatting applies, so true prints as 1 and 2.0 as 2. A type without a
        // stream operator fails to compile.
        text << object;
        Print(text.str());
    }
    static void RegisterCommand(const std::string& name, const std::string& description,
                                const void* owner,
                                std::function<void(const std::vector<std::string>&)> callback);

    static void PrintTableRow(const std::string& A, const std::string& B, int columnSize);
    static void PrintTableRow(const std::string& A, const std::string& B, const std::string& C,
                              int columnSize);
    static void PrintTableRowIndividualSize(const std::string& A, const std::string& B,
                                            int columnSizeA, int columnSizeB);
    static void PrintTableRowIndividualSize(const std::string& A, const std::string& B,
                                            const std::string& C, int columnSizeA, int columnSizeB,
                                            int columnSizeC);
    static void PrintTableTitles(const std::string& ATitle, const std::string& BTitle,
                                 int columnSize);
    static void PrintTableTitles(const std::string& ATitle, const std::string& BTitle,
                                 const std::string& CTitle, int columnSize);
    static void PrintTableTitlesIndividualSize(const std::string& ATitle, const std::string& BTitle,
                                               int columnSizeA, int columnSizeB);
    static void PrintTableTitlesIndividualSize(const std::string& ATitle, const std::string& BTitle,
                                               const std::string& CTitle, int columnSizeA,
                                               int columnSizeB, int columnSizeC);

private:
    static void appendColumn(const std::string& str, int columnSize);
    static void appendColumnTitle(const std::string& str, int columnSize);

    // Being inline, this is one object for the whole program, however many source files include
    // the header.
    static inline std::string sb;
};

}  // namespace Core::DeveloperConsole::Scripts::Common

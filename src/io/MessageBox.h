// The one way every user-visible message goes.
//
// The core only formats messages; the program installs the handler that
// shows them (Qt message boxes in the editor, lines on standard error in
// the command-line modes, a recorder in tests).
#pragma once

#include <functional>
#include <string>

// Kinds: 0 warning, 1 error, 2 information (each with Ok); 3 Yes/No,
// 4 Yes/Cancel, 5 Yes/No/Cancel questions.
enum TMessageKind : int {
    mkWarning = 0,
    mkError = 1,
    mkInformation = 2,
    mkYesNo = 3,
    mkYesCancel = 4,
    mkYesNoCancel = 5
};
// Buttons pressed.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

inline constexpr const char *ApplicationTitle = "Lumenvistra Mini";

using TMessageHandler = std::function<int(const std::string &title, const std::string &text, int kind)>;

// An empty title stands for the application title; "\r" in a text is a
// line break.
int ShowMessageBox(const std::string &title, const std::string &text, int kind);
// Returns the previous handler. Without a handler messages go to standard
// error and questions are answered Cancel (or No when there is no Cancel).
TMessageHandler SetMessageHandler(TMessageHandler handler);

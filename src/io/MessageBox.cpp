/*
 * Routes each message to one replaceable handler, kept in a function-local static; without a
 * handler it prints one stderr line and answers questions with No or Cancel.
 */
#include "io/MessageBox.h"

#include <cstdio>

static TMessageHandler &Handler()
{
    static TMessageHandler handler;
    return handler;
}

int ShowMessageBox(const std::string &title, const std::string &text, int kind)
{
    const std::string shownTitle = title.empty() ? std::string(ApplicationTitle) : title;
    if (Handler())
        return Handler()(shownTitle, text, kind);
    // Carriage returns become spaces so the message stays on a single line.
    std::string line = text;
    for (char &c : line)
        if (c == '\r')
            c = ' ';
    std::fprintf(stderr, "lumini: %s: %s\n", shownTitle.c_str(), line.c_str());
    switch (kind) {
    case mkYesNo: return mrNo;
    case mkYesCancel:
    case mkYesNoCancel: return mrCancel;
    default: return mrOk;
    }
}

TMessageHandler SetMessageHandler(TMessageHandler handler)
{
    TMessageHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

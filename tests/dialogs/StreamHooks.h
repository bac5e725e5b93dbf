// Remembered dialog values kept in a map instead of the settings file.
#pragma once

#include "dialogs/DlgParams.h"

#include <map>
#include <vector>

using TStoredStreams = std::map<QString, std::vector<uint8_t>>;

// The dialogs' load and save hooks read and write `stored` (which must
// outlive the hooks; SetDialogStateHooks(nullptr, nullptr) removes them).
inline void KeepStreamsIn(TStoredStreams &stored)
{
    SetDialogStateHooks(
        [&stored](std::unique_ptr<TArrayStream> &s, const QString &name) {
            auto it = stored.find(name);
            if (it == stored.end())
                return;
            if (!s)
                s = std::make_unique<TArrayStream>();
            s->WriteBytes(it->second.data(), it->second.size());
        },
        [&stored](const TArrayStream *s, const QString &name) { stored[name] = s->Data(); });
}

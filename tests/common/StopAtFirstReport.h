// Progress hooks that ask for a stop at the first report, as a user
// pressing a stop control while the shell processes events at that report.
#pragma once

#include "image/HdrProgress.h"

#include <vector>

struct TStopAtFirstReport : TProgressHooks {
    std::vector<int> Percents;
    void Progress(int percent) override
    {
        Percents.push_back(percent);
        if (Percents.size() == 1)
            RequestStop();
    }
};

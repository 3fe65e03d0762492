// TProjectRecorder: a project sink that keeps everything it is handed.
#pragma once

#include "store/ProjectData.h"
#include "store/ProjectSink.h"

#include <algorithm>

class TProjectRecorder final : public TProjectSink {
public:
    TProjectData data;
    int handed = 0; // fields handed over, cells included

    void SetPlaces(const QString &text) override { data.places = text, ++handed; }
    void SetResult(const QString &text) override { data.result = text, ++handed; }
    void SetStart(std::int32_t index) override { data.start = index, ++handed; }
    void SetDest(std::int32_t index) override { data.dest = index, ++handed; }
    void SetCell(int col, int row, const QString &text) override
    {
        // Appended as they arrive, so the list matches the stored order only while the reader goes
        // column by column.
        data.cells << text;
        // The sink is never told the grid size, so it is taken from the highest indexes seen;
        // without cells the defaults stay.
        data.lastCol = std::max(data.lastCol, col);
        data.lastRow = std::max(data.lastRow, row);
        ++handed;
    }
};

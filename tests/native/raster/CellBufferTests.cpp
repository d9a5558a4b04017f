// Cells as the sweep receives them: each row sorted by column, nothing lost.
#include <gtest/gtest.h>

#include <map>

#include "swf/raster/CellBuffer.h"
#include "swf/raster/Rasterizer.h"

using namespace swf;

namespace {

// Rows of 1 to 20 cells, their edges added in zigzag column order: every
// row size has its own sorting path, and each must order the cells and keep
// every cover and area.
TEST(CellBuffer, RowsComeOutSortedWithTheirSums) {
    for (int count = 1; count <= 20; ++count) {
        CellBuffer cells;
        cells.reset(64, 4, 2);
        std::map<int, int32_t> coverByColumn;
        for (int k = 0; k < count; ++k) {
            int column = (k % 2 ? count - 1 - k / 2 : k / 2) * 3;  // 0, last, 1, ...
            Edge e;
            e.from = {column + 0.5f, 1.25f};
            e.to = {column + 0.5f, 1.75f};
            e.fill0 = uint16_t(1 + k % 2);
            cells.addEdge(e);
            coverByColumn[column] += 128;
        }
        cells.finish();
        ASSERT_EQ(cells.rowCount(), 1) << count;
        std::span<const Cell> row = cells.row(cells.firstRow());
        ASSERT_EQ(int(row.size()), count);
        std::map<int, int32_t> seen;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) EXPECT_LT(row[i - 1].x(), row[i].x()) << count;
            EXPECT_EQ(row[i].area(), row[i].cover() * 256) << count;  // fx = 128 on both ends
            seen[row[i].x()] += row[i].cover();
        }
        EXPECT_EQ(seen, coverByColumn) << count;
    }
}

}  // namespace

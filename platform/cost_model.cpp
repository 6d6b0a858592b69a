/*
 * Builds a copy of the cost model in which every per-operation cost is rescaled for a PC of a
 * different speed. The model it is called on stays unchanged.
 */
#include "platform/cost_model.h"

#include <cmath>
#include <initializer_list>

namespace glorpak {

CostModel CostModel::scaledForCpu(double percent) const {
    CostModel scaled = *this;
    // Costs grow as the speed falls. At 50 percent the factor is 2, so putImageCall 300000 becomes
    // 600000; at 200 percent it halves to 150000.
    const double factor = 100.0 / percent;
    auto scale = [factor](std::int64_t& cost) {
        // llround rounds each product to the nearest whole nanosecond. At 30 percent the factor is
        // 3.333..., so readKey 80000 becomes 266667.
        cost = static_cast<std::int64_t>(std::llround(static_cast<double>(cost) * factor));
    };
    // All 25 cost fields of CostModel are listed here. A field added to the struct but left out of
    // this list would keep its unscaled value in the copy.
    for (std::int64_t* cost : {&scaled.idleIteration,
                               &scaled.putImageCall,
                               &scaled.putImagePerPixel,
                               &scaled.getImageCall,
                               &scaled.getImagePerPixel,
                               &scaled.pixelAt,
                               &scaled.plot,
                               &scaled.fillBoxCall,
                               &scaled.fillBoxPerPixel,
                               &scaled.drawLineCall,
                               &scaled.drawLinePerPixel,
                               &scaled.drawCircleCall,
                               &scaled.drawCirclePerPoint,
                               &scaled.textCall,
                               &scaled.textPerCharacter,
                               &scaled.clearScreen,
                               &scaled.setVideoMode,
                               &scaled.copyTextPage,
                               &scaled.sound,
                               &scaled.timerRead,
                               &scaled.randomUnit,
                               &scaled.readKey,
                               &scaled.portAccess,
                               &scaled.mouseCall,
                               &scaled.storeAccess}) {
        scale(*cost);
    }
    return scaled;
}

}  // namespace glorpak

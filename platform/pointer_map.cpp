// Picture placement in the window and the stylus mapping from window points to screen pixels.
#include "platform/pointer_map.h"

#include <cmath>

static int RowsBelow = 0;  // rows kept under the picture in the window, at its own scale

void KeepRowsBelowPicture(int rows) { RowsBelow = rows; }
int RowsBelowPicture() { return RowsBelow; }

PictureRect FitPicture(int drawableW, int drawableH) {
    const int tall = ScreenHeight + RowsBelow;  // the picture and the rows below it
    int scale =
        drawableW / ScreenWidth < drawableH / tall ? drawableW / ScreenWidth : drawableH / tall;
    PictureRect r;
    if (scale >= 1) {
        r.w = ScreenWidth * scale;
        r.h = ScreenHeight * scale;
    } else if (drawableW * tall < drawableH * ScreenWidth) {  // narrower than the two together
        r.w = drawableW > 1 ? drawableW : 1;
        r.h = r.w * ScreenHeight / ScreenWidth;
    } else {
        r.h = (drawableH > 1 ? drawableH : 1) * ScreenHeight / tall;
        r.w = r.h * ScreenWidth / ScreenHeight;
    }
    if (r.w < 1) r.w = 1;
    if (r.h < 1) r.h = 1;
    r.x = (drawableW - r.w) / 2;
    r.y = (drawableH - r.h * tall / ScreenHeight) / 2;
    return r;
}

PictureRect BelowPicture(const PictureRect& fit) {
    return PictureRect{fit.x, fit.y + fit.h, fit.w, fit.h * RowsBelow / ScreenHeight};
}

int ChooseWindowScale(int usableW, int usableH, int titleH) {
    int byWidth = usableW / ScreenWidth;
    int byHeight = (usableH - titleH) / (ScreenHeight + RowsBelow);
    int scale = byWidth < byHeight ? byWidth : byHeight;
    return scale >= 1 ? scale : 1;
}

bool MapWindowPoint(int windowW, int windowH, int drawableW, int drawableH, double x, double y,
                    int32_t* screenX, int32_t* screenY) {
    if (windowW <= 0 || windowH <= 0 || drawableW <= 0 || drawableH <= 0) return false;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    PictureRect r = FitPicture(drawableW, drawableH);
    // Window points to drawable pixels, then to the picture's own pixels.
    double px = x * drawableW / windowW - r.x;
    double py = y * drawableH / windowH - r.y;
    double sx = std::floor(px * ScreenWidth / r.w);
    double sy = std::floor(py * ScreenHeight / r.h);
    if (sx < 0 || sx >= ScreenWidth || sy < 0 || sy >= ScreenHeight) return false;
    *screenX = int32_t(sx);
    *screenY = int32_t(sy);
    return true;
}

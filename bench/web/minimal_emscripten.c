// The floor for an emscripten program: compiled and started, it fills a rectangle of a
// 640 x 480 canvas and returns.
#include <emscripten.h>

int main(void) {
    EM_ASM({
        const context = document.getElementById('screen').getContext('2d', { alpha: false });
        context.fillStyle = '#5555ff';
        context.fillRect(0, 0, 8, 16);
    });
    return 0;
}

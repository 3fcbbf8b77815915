// The floor for an emscripten program: compiled and started, it fills a rectangle of a
// 640 x 480 canvas (minimal_draw.js) and returns.

void minimal_draw(void);

int main(void) {
    minimal_draw();
    return 0;
}

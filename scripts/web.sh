#!/usr/bin/env bash
# The game in a browser: builds the page into build-web/site/ (static files that any web
# server serves as they are) and serves it compressed (scripts/serve.py) on 127.0.0.1:8080
# until Ctrl+C. Installs, through sudo when not root, those of Debian's cmake, python3,
# python3-brotli, emscripten, brotli and npm that are missing (apt fetches them), and fetches
# from the npm registry the npm package the page ships, qrcode-generator, as
# web/package-lock.json pins it, into web/node_modules/. Nothing else is downloaded.
#
#   bash scripts/web.sh             build and serve
#   bash scripts/web.sh --no-serve  only build
set -euo pipefail
source "$(dirname "$0")/setup.sh"
serve=yes
case "${1:-}" in
    "") ;;
    --no-serve) serve=no ;;
    -h | --help) sed -n '2,10p' "$0" | cut -c3-; exit 0 ;;
    *) echo "usage: bash scripts/web.sh [--no-serve]" >&2; exit 2 ;;
esac
install_missing cmake python3 python3-brotli "${WEB_PACKAGES[@]}"
install_page_packages
build_web
echo "The page is in build-web/site/."
[ "$serve" = yes ] || exit 0
echo "Serving it on http://127.0.0.1:8080/ (Ctrl+C ends)."
exec python3 scripts/serve.py build-web/site 8080

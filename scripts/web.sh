#!/usr/bin/env bash
# The game in a browser: builds the page into build-web/site/ (static files that any web
# server serves as they are) and serves it compressed (scripts/serve.py) on port 8080 until
# Ctrl+C: to this machine alone (127.0.0.1), or with --lan to the computers of its network,
# a class's, saying the address they type. Installs, through sudo when not root, those of
# Debian's cmake, python3, python3-brotli, emscripten, brotli and npm that are missing (apt
# fetches them), and fetches from the npm registry the npm package the page ships,
# qrcode-generator, as web/package-lock.json pins it, into web/node_modules/. Nothing else
# is downloaded.
#
#   bash scripts/web.sh             build and serve on http://127.0.0.1:8080/
#   bash scripts/web.sh --lan       build and serve to this machine's network
#   bash scripts/web.sh --no-serve  only build
set -euo pipefail
source "$(dirname "$0")/setup.sh"
serve=(build-web/site 8080)
case "${1:-}" in
    "") ;;
    --lan) serve=(--lan "${serve[@]}") ;;
    --no-serve) serve=() ;;
    -h | --help) sed -n '2,13p' "$0" | cut -c3-; exit 0 ;;
    *) echo "usage: bash scripts/web.sh [--lan | --no-serve]" >&2; exit 2 ;;
esac
install_missing cmake python3 python3-brotli "${WEB_PACKAGES[@]}"
install_page_packages
build_web
echo "The page is in build-web/site/."
[ ${#serve[@]} -gt 0 ] || exit 0
echo "Serving it until Ctrl+C at:"
exec python3 scripts/serve.py "${serve[@]}"

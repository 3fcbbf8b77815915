#!/usr/bin/env bash
# Formats the C++ with clang-format (.clang-format) and the page's scripts with Prettier
# (.prettierrc.json), and lints the scripts with ESLint (tests/lint/eslint.config.js).
#
#   bash scripts/format.sh [cpp|js]           formats in place, with ESLint's own fixes
#   bash scripts/format.sh --check [cpp|js]   changes nothing: fails on what either formatter
#                                             would change and on what ESLint finds
#
# clang-format is Debian's unversioned one (14 on Debian 12, 19 on Debian 13: the code is
# written so that both leave it as it is). Prettier and ESLint are the versions that
# tests/lint/package-lock.json pins, installed by scripts/test.sh (or npm ci in tests/lint/).
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
[ "${1:-}" = "--check" ] && { check=true; shift; }
which=${1:-all}

cpp() {
    command -v clang-format >/dev/null ||
        { echo "error: clang-format is missing: apt-get install clang-format" >&2; return 1; }
    local files
    mapfile -t files < <(find console draw words figure game shell tools desktop bench tests \
        -name node_modules -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
        -print | sort)
    if $check; then
        clang-format --dry-run -Werror "${files[@]}"
    else
        clang-format -i "${files[@]}"
    fi
}

js() {
    local bin=tests/lint/node_modules/.bin files
    [ -x $bin/prettier ] && [ -x $bin/eslint ] || {
        echo "error: Prettier and ESLint are missing: (cd tests/lint && npm ci)" >&2
        return 1
    }
    # web/sw.js is a template that the build fills in (make_site.cmake), no script yet.
    mapfile -t files < <(ls web/*.js console/browser/*.js tests/web/*.mjs tests/web/engines/*.mjs \
        bench/web/*.js \
        bench/web/*.mjs tests/lint/*.js | grep -vx web/sw.js)
    if $check; then
        local status=0
        $bin/prettier --check "${files[@]}" || status=1
        $bin/eslint --config tests/lint/eslint.config.js "${files[@]}" || status=1
        return $status
    fi
    local status=0
    $bin/eslint --config tests/lint/eslint.config.js --fix "${files[@]}" || status=1
    $bin/prettier --write --log-level warn "${files[@]}"
    return $status
}

case $which in
    cpp) cpp ;;
    js) js ;;
    all) status=0; cpp || status=1; js || status=1; exit $status ;;
    *) echo "usage: bash scripts/format.sh [--check] [cpp|js]" >&2; exit 2 ;;
esac

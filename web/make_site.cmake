# Copies the page's files into SITE, each under its own name, beside the program, and writes
# what goes with them:
#  - the page, with its style, its start picture and the game's face (console/font.inc) in it;
#  - the service worker, with the SHA-256 of every file it keeps and a version made of
#    them all, so that a new build replaces the old one whole;
#  - hangman.wasm.js, the program as base64 in a script, for the page opened as files;
#  - gzip (and, with Debian's brotli, brotli) copies of the big files, for servers that
#    send a precompressed copy as it is;
# and makes every file readable by anyone, so that the site deploys as it is.
set(served hangman.js hangman.wasm index.html)
string(REPLACE "," ";" FILES "${FILES}")
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  configure_file(${SOURCE}/${file} ${SITE}/${name} COPYONLY)
  list(APPEND served ${name})
endforeach()

# The page carries its style and its start picture, so that it shows with the page itself.
file(READ ${SOURCE}/style.css STYLE)
file(READ ${SOURCE}/touch.css touch_style)
string(APPEND STYLE "${touch_style}")
execute_process(COMMAND ${PYTHON} -c [[
import base64, sys
with open(sys.argv[1], 'rb') as picture:
    print('data:image/png;base64,' + base64.b64encode(picture.read()).decode(), end='')
]] ${SOURCE}/start-picture.png OUTPUT_VARIABLE START_PICTURE COMMAND_ERROR_IS_FATAL ANY)
# The 16 rows of each of the 256 glyphs, as base64, for the on-screen keys.
execute_process(COMMAND ${PYTHON} -c [[
import base64, re, sys
rows = [bytes(int(row, 16) for row in found.split(','))
        for found in re.findall(r'^\{0x[0-9A-Fa-f]+, \{([^}]*)\}\}', open(sys.argv[1]).read(), re.M)]
assert len(rows) == 256 and all(len(glyph) == 16 for glyph in rows)
print(base64.b64encode(b''.join(rows)).decode(), end='')
]] ${SOURCE}/../console/font.inc OUTPUT_VARIABLE FONT COMMAND_ERROR_IS_FATAL ANY)
# The scripts that the page loads only when it needs them, each by an address that carries
# its hash and with its digest to check, so that a page loads no other build's copy.
set(later_scripts ${served})
list(FILTER later_scripts INCLUDE REGEX "^(share|qrcode)\\.js$")
list(TRANSFORM later_scripts PREPEND ${SITE}/)
execute_process(COMMAND ${PYTHON} -c [[
import base64, hashlib, json, sys
scripts = {}
for path in sys.argv[1:]:
    name = path.rsplit('/', 1)[-1]
    digest = hashlib.sha256(open(path, 'rb').read()).digest()
    scripts[name] = {'src': name + '?' + digest.hex()[:16],
                     'integrity': 'sha256-' + base64.b64encode(digest).decode()}
print(json.dumps(scripts), end='')
]] ${later_scripts} OUTPUT_VARIABLE LATER_SCRIPTS COMMAND_ERROR_IS_FATAL ANY)
configure_file(${SOURCE}/index.html ${SITE}/index.html @ONLY)

set(hashes "")
set(contents "")
foreach(file ${served})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  # The page itself is kept as the folder's address, where it is visited.
  if(file STREQUAL "index.html")
    set(file "")
  endif()
  string(APPEND hashes "\n  './${file}': '${hash}',")
endforeach()
string(SHA256 VERSION "${contents}")
string(SUBSTRING ${VERSION} 0 16 VERSION)
set(FILES "{${hashes}\n}")
configure_file(${SOURCE}/sw.js ${SITE}/sw.js @ONLY)

execute_process(COMMAND ${PYTHON} -c [[
import base64, sys
with open(sys.argv[1], 'rb') as wasm, open(sys.argv[2], 'w') as script:
    script.write("// hangman.wasm as base64, for the page opened as files (web/loader.js).\n")
    script.write("Module['hangmanWasm'] = '%s';\n" % base64.b64encode(wasm.read()).decode())
]] ${SITE}/hangman.wasm ${SITE}/hangman.wasm.js COMMAND_ERROR_IS_FATAL ANY)

find_program(BROTLI brotli)
foreach(file ${served} sw.js)
  file(SIZE ${SITE}/${file} size)
  if(size LESS 1024 OR file MATCHES "\\.png$")
    continue()
  endif()
  file(REMOVE ${SITE}/${file}.gz)
  file(ARCHIVE_CREATE OUTPUT ${SITE}/${file}.gz PATHS ${SITE}/${file} FORMAT raw
       COMPRESSION GZip COMPRESSION_LEVEL 9)
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} --best --force --no-copy-stat --output=${SITE}/${file}.br ${SITE}/${file}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

# Anyone may read the site, whatever the umask of the build (and brotli makes its copies
# private): a copy that root makes for a web server keeps these modes, and the server's own
# user must read every file.
file(CHMOD_RECURSE ${SITE}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)

# When the site was last made: the page tests refuse a site older than its sources.
file(TOUCH ${SITE}.built)

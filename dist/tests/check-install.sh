#!/usr/bin/env bash
# Checks what the build installs, as the desktop and Debian read it.
#   check-install.sh install BUILD APP-ID WITH-CHECKER MIME-QUERY SAMPLE.vx0
#     installs into a scratch prefix: the file list, desktop-file-validate,
#     appstreamcli validate, update-mime-database and a machine file's type by
#     its name and, renamed, by its content; the man pages without warnings.
#   check-install.sh package BUILD APP-ID WITH-CHECKER
#     builds the .deb with CPack into a scratch folder: its file list and the
#     dependencies dpkg-shlibdeps found.
set -euo pipefail
mode=$1 build=$2 app_id=$3 with_checker=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The files under the prefix, one a line, sorted.
expected_files() {
  local p=$1
  {
    echo "$p/bin/turing"
    [ "$with_checker" = 1 ] && echo "$p/bin/turing-check"
    if [ "$with_checker" = 1 ]; then
      for example in increment copy-ones parity unary-add replace-ab palindrome decimal-increment; do
        echo "$p/share/turing/examples/$example.toml"
        echo "$p/share/turing/examples/$example-model.vx0"
      done
      for f in gradescope/README.md gradescope/run_autograder gradescope/setup.sh github-classroom/README.md \
               github-classroom/.github/workflows/classroom.yml gradescope/increment.toml \
               github-classroom/.github/exercise.toml; do
        echo "$p/share/turing/examples/$f"
      done
    fi
    echo "$p/share/applications/$app_id.desktop"
    echo "$p/share/doc/turing/copyright"
    for size in 16 22 24 32 48 64 128 256; do
      echo "$p/share/icons/hicolor/${size}x${size}/apps/turing.png"
    done
    echo "$p/share/icons/hicolor/scalable/apps/turing.svg"
    echo "$p/share/man/man1/turing.1.gz"
    [ "$with_checker" = 1 ] && echo "$p/share/man/man1/turing-check.1.gz" && echo "$p/share/man/man5/turing-exercise.5.gz"
    echo "$p/share/metainfo/$app_id.metainfo.xml"
    echo "$p/share/mime/packages/turing.xml"
    echo "$p/share/turing/Vexmor01.hlp"
  } | LC_ALL=C sort
}

same_list() {  # what, expected file, actual file
  if ! diff -u "$2" "$3"; then
    fail "$1 differs from the expected list (- expected, + actual)"
  fi
}

check_install() {
  local query=$1 sample=$2
  local prefix=$scratch/prefix
  cmake --install "$build" --prefix "$prefix" >/dev/null
  expected_files "$prefix" >"$scratch/expected"
  find "$prefix" \( -type f -o -type l \) | LC_ALL=C sort >"$scratch/actual"
  same_list "installed files" "$scratch/expected" "$scratch/actual"
  [ -x "$prefix/bin/turing" ] || fail "bin/turing is not executable"
  if [ "$with_checker" = 1 ]; then
    # The autograder folders hold files, not links: a teacher copies them
    # elsewhere with cp -r, which would leave a link dangling.
    links=$(find "$prefix/share/turing/examples" -type l)
    [ -z "$links" ] || fail "links among the examples: $links"
    cp -r "$prefix/share/turing/examples/gradescope" "$prefix/share/turing/examples/github-classroom" "$scratch/"
    cmp -s "$scratch/gradescope/increment.toml" "$prefix/share/turing/examples/increment.toml" ||
      fail "gradescope/increment.toml, copied, is not the example exercise"
    cmp -s "$scratch/github-classroom/.github/exercise.toml" "$prefix/share/turing/examples/increment.toml" ||
      fail "github-classroom/.github/exercise.toml, copied, is not the example exercise"
    [ -x "$prefix/share/turing/examples/gradescope/run_autograder" ] || fail "run_autograder is not executable"
  fi

  desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
  grep -q '<project_license>MIT</project_license>' "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo does not name the licence"
  # The desktop entry names the type of the MIME package and the icon installed.
  grep -qx 'MimeType=application/x-turing-machine;' "$prefix/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not name application/x-turing-machine"
  grep -qx 'Exec=turing %f' "$prefix/share/applications/$app_id.desktop" || fail "Exec is not 'turing %f'"
  grep -qx 'Icon=turing' "$prefix/share/applications/$app_id.desktop" || fail "Icon is not 'turing'"

  # The MIME package, as the desktop builds its database from it.
  local out
  out=$(update-mime-database -V "$prefix/share/mime" 2>&1 >/dev/null | grep -iE 'warning|error' || true)
  [ -z "$out" ] || fail "update-mime-database: $out"
  [ -f "$prefix/share/mime/mime.cache" ] || fail "update-mime-database wrote no mime.cache"
  mkdir -p "$scratch/files" "$scratch/home"
  cp "$sample" "$scratch/files/machine.vx0"
  cp "$sample" "$scratch/files/renamed"                  # known by its signature alone
  printf 'Vexmor 01' >"$scratch/files/signature-only"
  printf 'not a machine\n' >"$scratch/files/empty.vx0"     # known by its name alone
  printf 'Vexmor 02 3 a b _ 2 ' >"$scratch/files/second-revision"
  printf 'Vexmor 03 is no machine\n' >"$scratch/files/other"
  query_type() {  # file, name|content
    XDG_DATA_HOME=$scratch/home XDG_DATA_DIRS=$prefix/share:/usr/share "$query" "$1" | sed -n "s/^$2: //p"
  }
  local type=application/x-turing-machine
  [ "$(query_type "$scratch/files/machine.vx0" name)" = $type ] || fail "machine.vx0 is not $type by its name"
  [ "$(query_type "$scratch/files/empty.vx0" name)" = $type ] || fail "empty.vx0 is not $type by its name"
  [ "$(query_type "$scratch/files/machine.vx0" content)" = $type ] || fail "machine.vx0 is not $type by its content"
  [ "$(query_type "$scratch/files/renamed" content)" = $type ] || fail "a renamed machine file is not $type by its content"
  [ "$(query_type "$scratch/files/signature-only" content)" = $type ] || fail "the signature alone is not $type"
  [ "$(query_type "$scratch/files/second-revision" content)" = $type ] || fail "a second revision is not $type"
  [ "$(query_type "$scratch/files/other" content)" != $type ] || fail "another text passes for $type"

  # The man pages read without a warning.
  if command -v man >/dev/null; then
    local page warnings
    for page in "$prefix"/share/man/man1/*.1.gz "$prefix"/share/man/man5/*.5.gz; do
      [ -e "$page" ] || continue
      warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)
      [ -z "$warnings" ] || fail "man $(basename "$page"): $warnings"
      LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q 'ИМЯ' || fail "man $(basename "$page") shows nothing"
    done
  else
    echo "man is not installed: the man pages are not read"
  fi
  echo "installed files, desktop entry, metainfo, MIME package and man pages: ok"
}

check_package() {
  (cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }
  local debs=("$scratch"/package/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb"
  local deb=${debs[0]}
  expected_files ./usr >"$scratch/expected"
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort >"$scratch/actual"
  same_list "the package's files" "$scratch/expected" "$scratch/actual"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6; do
    grep -qF ", $lib " <<<", $depends" || grep -qF ", $lib," <<<", $depends," || fail "Depends lacks $lib: $depends"
  done
  local twice
  twice=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | sort | uniq -d)
  [ -z "$twice" ] || fail "Depends names $twice more than once: $depends"
  [ "$(dpkg-deb -f "$deb" Package)" = turing ] || fail "the package is not named turing"
  # Unpacked to disk and read from there, so that a failure can say what the
  # package holds instead of ending somewhere in a pipe.
  dpkg-deb -x "$deb" "$scratch/unpacked" || fail "dpkg-deb could not unpack $deb"
  local copyright=$scratch/unpacked/usr/share/doc/turing/copyright
  grep -qx 'License: MIT' "$copyright" ||
    fail "the package's copyright file does not give the MIT licence: $(ls -l "$copyright" 2>&1; head -c 400 "$copyright" 2>&1)"
  echo "package $(basename "$deb"): files ok; Depends: $depends"
}

case $mode in
  install) check_install "$5" "$6" ;;
  package) check_package ;;
  *) fail "unknown mode $mode" ;;
esac

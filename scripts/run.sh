#!/usr/bin/env bash
# Sets up and builds QUARN, registers its view control for this user, puts QUARN into the
# desktop's application menu for this user, and starts it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(bash "$here/scripts/build.sh" | tail -n 1)"
if [ -x "$build/bin/quarn-regsvr" ] && [ -f "$build/bin/libZOTH_VKT24.so" ]; then
    "$build/bin/quarn-regsvr" "$build/bin/libZOTH_VKT24.so"
fi

# A path as one quoted argument of a desktop entry's Exec key: ", `, $ and \ escaped
# for the quoting, then every \ doubled for the string value, and % written as %%.
desktop_quote() {
    local s=$1
    s=${s//\\/\\\\}
    s=${s//\"/\\\"}
    s=${s//\`/\\\`}
    s=${s//\$/\\\$}
    s=${s//\\/\\\\}
    s=${s//%/%%}
    printf '%s' "$s"
}

# The desktop entry and the program icon in the user's freedesktop folders; no root needed.
install_desktop_entry() {
    local share="$build/share" data="${XDG_DATA_HOME:-$HOME/.local/share}"
    local entry="$share/applications/quarn.desktop"
    [ -f "$entry" ] || return 0
    mkdir -p "$data/applications"
    local exec_line tmp line
    exec_line="Exec=\"$(desktop_quote "$build/bin/quarn")\" %F"
    tmp="$(mktemp "$data/applications/.quarn.desktop.XXXXXX")"
    while IFS= read -r line || [ -n "$line" ]; do
        case "$line" in
            Exec=*) printf '%s\n' "$exec_line" ;;
            *) printf '%s\n' "$line" ;;
        esac
    done < "$entry" > "$tmp"
    chmod 644 "$tmp"
    mv -f "$tmp" "$data/applications/quarn.desktop"
    if [ -d "$share/icons/hicolor" ]; then
        mkdir -p "$data/icons/hicolor"
        cp -R "$share/icons/hicolor/." "$data/icons/hicolor/"
        touch "$data/icons/hicolor"
    fi
    if command -v update-desktop-database > /dev/null 2>&1; then
        update-desktop-database "$data/applications" > /dev/null 2>&1 || true
    fi
    if command -v gtk-update-icon-cache > /dev/null 2>&1 && [ -f "$data/icons/hicolor/index.theme" ]; then
        gtk-update-icon-cache -q -t "$data/icons/hicolor" > /dev/null 2>&1 || true
    fi
}
install_desktop_entry

exec "$build/bin/quarn" "$@"

#!/bin/sh
# Installs the Debian packages that building, running and testing need,
# only when one of them is missing.
set -e
here=$(dirname "$0")
missing=""
for p in $(cat "$here/packages.txt"); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y $missing || { apt-get update && apt-get install -y $missing; }
else
    echo "Missing packages; run: sudo apt-get install -y$missing" >&2
    exit 1
fi

#!/bin/sh
# Runs one test in a home, config, data, runtime and temporary folder of its
# own, so that it never meets the user's settings or register, nor another
# test's, and removes them afterwards.
root=$(mktemp -d "${TMPDIR:-/tmp}/orlimo-test.XXXXXX") || exit 1
for d in home config data cache runtime tmp; do mkdir -p "$root/$d"; done
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
    XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/tmp"
# No session bus unless the test starts its own (dbus-run-session): never the
# user's, where a reminder would reach the real desktop.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/runtime/no-bus"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QT_QUICK_BACKEND="${QT_QUICK_BACKEND:-software}"
unset ORLIMO_DEPLOYMENT_FILE
"$@"
rc=$?
rm -rf "$root"
exit $rc

#!/usr/bin/env bash
# Runs a usage switch with no network (a network namespace of its own) and on a session bus of its own that can
# start no service, so that no Secret Service, browser connector or provider is within its reach; then checks that
# the run left the private home as it found it. Where this runner may not make a network namespace, the run says so
# in one line and goes on with the machine's network: it never claims an isolation it did not have.
set -uo pipefail
config=$(mktemp /tmp/quorvel-usage-bus.XXXXXX)
trap 'rm -f "$config"' EXIT
cat >"$config" <<'CONFIG'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
before=$(find "$HOME" 2>/dev/null | sort)
if unshare -n true 2>/dev/null; then
    unshare -n dbus-run-session --config-file="$config" -- "$@"
    status=$?
else
    echo "DETAIL usage isolation: no network namespace may be made here (unshare -n refused); the run keeps the machine's network"
    dbus-run-session --config-file="$config" -- "$@"
    status=$?
fi
after=$(find "$HOME" 2>/dev/null | sort)
if [ "$before" != "$after" ]; then
    echo "the usage run changed its home folder:"
    diff <(echo "$before") <(echo "$after")
    exit 3
fi
exit "$status"

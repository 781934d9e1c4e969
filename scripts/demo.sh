#!/usr/bin/env bash
# Demo mode of scripts/run.sh (which installs and builds first): a local PBX (Kamailio) and
# an answering party (baresip, number 1002, a 440 Hz tone) on loopback, and the phone
# registered as 1001 with settings of its own. Calling 1002 reaches the party; 9486 and
# 9503 show the busy and failure states. The peers stop, by their PIDs, when the phone ends.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QEL_BUILD_DIR:-build}
bin="$build_dir/bin"
demo_dir=${QEL_DEMO_DIR:-$build_dir/demo}
mkdir -p "$demo_dir"
demo_dir=$(cd "$demo_dir" && pwd)

# One demo at a time: a second would rewrite the running phone's settings and start a second
# PBX. The lock goes with this script and the programs it starts.
exec 9>"$demo_dir/demo.lock"
if ! flock -n 9; then
  echo "demo: a demo is already running from $demo_dir; end that phone first" >&2
  exit 1
fi

# Without a sound server (a server or a bare VM) the peers bring null sound cards.
peer_args=()
pactl info >/dev/null 2>&1 || peer_args=(--null-audio)

peers_out="$demo_dir/peers.out"
: >"$peers_out"
"$bin/qel-demo-peers" "${peer_args[@]}" >"$peers_out" 2>"$demo_dir/peers.log" &
peers_pid=$!
stop_peers() {
  kill -TERM "$peers_pid" 2>/dev/null || true
  wait "$peers_pid" 2>/dev/null || true
}
trap stop_peers EXIT

for _ in $(seq 300); do
  grep -q '^READY$' "$peers_out" && break
  kill -0 "$peers_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^READY$' "$peers_out"; then
  echo "demo: the local PBX and party did not start; see $demo_dir/peers.log" >&2
  exit 1
fi
pbx_port=$(sed -n 's/^PBX_PORT=//p' "$peers_out")
pulse=$(sed -n 's/^PULSE_SERVER=//p' "$peers_out")
[ -n "$pulse" ] && export PULSE_SERVER="$pulse"

# The demo account lives in its own settings folder; the user's own stays untouched.
export XDG_CONFIG_HOME="$demo_dir/config"
config="$XDG_CONFIG_HOME/Tobrisa/QelPhone/Lib/Config.ht"
rm -f "$config"
setting() { "$bin/qelphone-config" --file "$config" set "$@" >/dev/null; }
setting SIP SIPName 1001
setting SIP SIPDisplayName "Demo Agent"
setting SIP SIPAuthLogin 1001
setting SIP SIPAuthPassword pw1001
setting SIP SIPDomain 127.0.0.1
setting SIP SIPProxy "127.0.0.1:$pbx_port"
# Calls from the PBX carry its bare address: the second proxy entry lets them in.
setting SIP SIPProxy2 127.0.0.1
setting CODECS CODEC_1 "G711 U-LAW"
setting CODECS CODEC_2 "G711 A-LAW"
setting LASTCALLS CALL_0 9503
setting LASTCALLS CALL_1 9486
setting LASTCALLS CALL_2 1002

echo "demo: PBX on 127.0.0.1:$pbx_port; call 1002 (answers with a tone), 9486 (busy), 9503 (fails)"
"$bin/qelphone" "$@"

# SPDX-License-Identifier: GPL-2.0-or-later
# Starts a private PulseAudio whose only sink writes to a pipe, for tests that play sound on a
# machine with no sound card; sourced by test.sh. Sets XDG_RUNTIME_DIR so that clients find it.
start_sound_server() {
    XDG_RUNTIME_DIR="$(mktemp -d /tmp/tovrin-sound.XXXXXX)"
    export XDG_RUNTIME_DIR
    chmod 700 "$XDG_RUNTIME_DIR"
    pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no -n \
        --load=module-native-protocol-unix \
        --load="module-pipe-sink file=$XDG_RUNTIME_DIR/sink.fifo sink_name=tovrin_test use_system_clock_for_timing=yes" \
        >"$XDG_RUNTIME_DIR/pulseaudio.log" 2>&1 &
    SOUND_SERVER_PID=$!
    for _ in $(seq 50); do
        if pactl list short sinks 2>/dev/null | grep -q tovrin_test; then
            return 0
        fi
        sleep 0.2
    done
    echo "The test sound server did not start:" >&2
    cat "$XDG_RUNTIME_DIR/pulseaudio.log" >&2
    return 1
}

stop_sound_server() {
    if [ -n "${SOUND_SERVER_PID:-}" ]; then
        kill "$SOUND_SERVER_PID" 2>/dev/null || true
        wait "$SOUND_SERVER_PID" 2>/dev/null || true
    fi
    rm -rf "${XDG_RUNTIME_DIR:?}"
}

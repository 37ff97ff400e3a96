// The decoder's side of telling its own faults from signals that other
// processes send it. The kernel reports a fault of its own (a bad address,
// an illegal instruction, a division by zero) and the decoder raises one
// itself (abort, which the C library calls when it finds its heap
// corrupted): the source made it do that. The same signal sent by another
// process (kill -SEGV) says nothing about the source: the decoder then ends
// with kDecoderEndedFromOutside plus the signal's number, and the program
// that started it tries the source again at a later start. Signals that do
// not tell a fault (SIGTERM, SIGINT, SIGHUP, SIGKILL, ...) need no handler:
// they only ever come from outside, and the program reads them so.
#pragma once

namespace lumivane {

// Installs the handlers on the fault signals and on the limit signals
// (SIGXCPU, the end of its processor time; SIGXFSZ, a write past the
// largest file), then unblocks them, which the program that started it
// held blocked (a signal sent meanwhile is delivered now). The
// handlers only make calls that are safe in a handler and that the
// decoder's system-call filter allows. False when they cannot be installed.
bool TellOwnFaultsFromSignalsSent();

} // namespace lumivane

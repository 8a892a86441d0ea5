#pragma once
// A service link is taken as lost when nothing sent on it is acknowledged for a bound: the kernel ends
// the connection (ETIMEDOUT) and the program sees it closed, as after any other drop. The poll is
// never answered, so only the acknowledgements of the peer's TCP stack tell that it is still there.
//
// Both ends set the same two things: a TCP user timeout of the bound (data or keep-alive probes left
// unacknowledged that long end the connection) and keep-alive probes after a quarter of the bound
// without traffic, so that an end with nothing to send notices the silence too. A peer whose stack
// answers but whose program is frozen cannot be told from a quiet one this way.

// The bound in ms: VISTREL_LINK_SILENCE_MS when it is set to 1000 to 20000, else 20000. With the
// poll's 10 s before a frame goes out, a silent link is lost within 30 s of its last acknowledgement.
int LinkSilenceBoundMs();

// Sets the user timeout and the keep-alive probes of a TCP socket for a bound in ms (1000 at least);
// false when the system refused one of them.
bool SetLinkSilenceBound(int fd, int boundMs);

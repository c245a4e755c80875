/*
 * The transfer protocol of the pipeline, for spin.
 *
 * Six stages pass items through four bounded buffers. Each buffer has a
 * counting semaphore of free places (emptySlots), one of filled places
 * (fullSlots) and a lock. Every worker waits for its semaphores first, then
 * for its locks, in the order of its stage:
 *
 *   Put    waits B1.empty, B1.lock            gives back B1.lock, B1.full
 *   Move1  waits B1.full, B2.empty, B1.lock, B2.lock
 *          gives back B1.lock, B1.empty, B2.lock, B2.full
 *   Move2  the same with B3 for B2
 *   Move3  waits B2.full, B4.empty, B2.lock, B4.lock
 *          gives back B2.lock, B2.empty, B4.lock, B4.full
 *   Move4  the same with B3 for B2
 *   Get    waits B4.full, B4.lock             gives back B4.lock, B4.empty
 *
 * A user may pause and continue the run: Pause suspends the workers
 * wherever each one is, and Continue resumes them. A suspended worker keeps
 * what it holds.
 *
 * Left out, because they cannot block anyone: the pacing sleeps and the
 * hold (time only), and the calls into the window, which the window thread
 * carries out without ever waiting for a semaphore or a lock.
 *
 * Checked (see check.sh): with at least one thread per stage and at least
 * one place per buffer there is no deadlock, no cycle in which nothing is
 * consumed, and every place of a buffer is counted exactly once; with a
 * stage of no thread the pipeline stalls.
 *
 * Configuration, by -D on spin's command line: NPUT, NM1 .. NM4, NGET
 * (threads per stage, default 1), CAP1 .. CAP4 (places, default 1), PAUSES
 * (how many times the user may pause, default 1).
 */

#ifndef NPUT
#define NPUT 1
#endif
#ifndef NM1
#define NM1 1
#endif
#ifndef NM2
#define NM2 1
#endif
#ifndef NM3
#define NM3 1
#endif
#ifndef NM4
#define NM4 1
#endif
#ifndef NGET
#define NGET 1
#endif
#ifndef CAP1
#define CAP1 1
#endif
#ifndef CAP2
#define CAP2 1
#endif
#ifndef CAP3
#define CAP3 1
#endif
#ifndef CAP4
#define CAP4 1
#endif
#ifndef PAUSES
#define PAUSES 1
#endif

#define WORKERS (NPUT + NM1 + NM2 + NM3 + NM4 + NGET)
#define B1 0
#define B2 1
#define B3 2
#define B4 3

byte cap[4];
byte emptySlots[4];
byte fullSlots[4];
byte taken[4];    /* units a worker took from one and has not given to the other */
byte owner[4];    /* the lock's owner: _pid + 1, or 0 for nobody */
byte entries[4];  /* entries of the buffer's list */
byte count[4];    /* the buffer's count */
bool paused;      /* between a Pause and the next Continue */
bool ready;       /* the buffers are set up, as Start does before any worker */

/* Every reachable state: each place of a buffer counted exactly once, as a
 * free place, a filled place or a unit a worker has taken from one and not
 * yet given to the other; and while a buffer's lock is free its list holds
 * exactly `count` entries, within its capacity. Every change of state is a
 * step of a worker, and every step ends by checking this. */
#define PLACES(b) (emptySlots[b] + fullSlots[b] + taken[b] == cap[b])
#define SETTLED(b) (owner[b] != 0 || (entries[b] == count[b] && count[b] <= cap[b]))
#define INVARIANTS \
  assert(PLACES(B1) && PLACES(B2) && PLACES(B3) && PLACES(B4) && \
         SETTLED(B1) && SETTLED(B2) && SETTLED(B3) && SETTLED(B4))

/* Each action of a worker is one step that a suspended worker cannot take. */
#define ACT(stmts) atomic { !paused -> stmts; INVARIANTS }
#define WAIT_SEM(sem, b) \
  atomic { !paused && sem[b] > 0 -> sem[b]--; taken[b]++; INVARIANTS }
/* A give-back beyond the maximum would be refused and lose the unit. */
#define GIVE_SEM(sem, b) \
  ACT(assert(sem[b] < cap[b]); sem[b]++; taken[b]--)
#define LOCK(b) \
  atomic { !paused && owner[b] == 0 -> owner[b] = _pid + 1 }
#define UNLOCK(b) ACT(assert(owner[b] == _pid + 1); owner[b] = 0)

/* Takes the first entry of S and appends it to D, both locks held. Each
 * half is several calls into the window, all under the locks, so no other
 * worker can tell them apart. */
inline MoveItem(S, D) {
  ACT(assert(owner[S] == _pid + 1 && owner[D] == _pid + 1);
      assert(entries[S] > 0);  /* a unit of S.full always finds an entry */
      entries[S]--; count[S]--);
  ACT(entries[D]++; count[D]++)
}

inline Mover(S, D) {
  ready;
  do
  :: WAIT_SEM(fullSlots, S);
     WAIT_SEM(emptySlots, D);
     LOCK(S);
     LOCK(D);
     MoveItem(S, D);
     UNLOCK(S);
     GIVE_SEM(emptySlots, S);
     UNLOCK(D);
     GIVE_SEM(fullSlots, D)
  od
}

active [NPUT] proctype Put() {
  ready;
  do
  :: WAIT_SEM(emptySlots, B1);
     LOCK(B1);
     ACT(entries[B1]++);  /* the entry is visible before the hold */
     ACT(count[B1]++);
     UNLOCK(B1);
     GIVE_SEM(fullSlots, B1)
  od
}

active [NM1] proctype Move1() { Mover(B1, B2) }
active [NM2] proctype Move2() { Mover(B1, B3) }
active [NM3] proctype Move3() { Mover(B2, B4) }
active [NM4] proctype Move4() { Mover(B3, B4) }

active [NGET] proctype Get() {
  ready;
  do
  :: WAIT_SEM(fullSlots, B4);
     LOCK(B4);
     ACT(assert(entries[B4] > 0); entries[B4]--; count[B4]--);
     UNLOCK(B4);
     GIVE_SEM(emptySlots, B4);
progress:
     skip
  od
}

/* Start, then the user's pauses. The program suspends the workers one after
 * another; a worker that moves before its turn takes a step it could have
 * taken before the whole Pause, so suspending them all at once reaches the
 * same states with fewer interleavings. The same holds for Continue. */
active proctype User() {
  byte pauses = 0;
  atomic {
    cap[B1] = CAP1; cap[B2] = CAP2; cap[B3] = CAP3; cap[B4] = CAP4;
    emptySlots[B1] = CAP1; emptySlots[B2] = CAP2;
    emptySlots[B3] = CAP3; emptySlots[B4] = CAP4;
    ready = true
  }
  do
  :: pauses < PAUSES ->
     paused = true;   /* Pause */
     paused = false;  /* Continue */
     pauses++
  :: break
  od
}

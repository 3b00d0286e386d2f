#include "clerk_race.h"
#include "test_support.h"

// How the race helper counts the rounds of a run that raced: only the clerks
// taking part in a round count, not those who sit it out.
class TestClerkRace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundsCountOnlyTheClerksTakingPart()
    {
        using S = ClerkSpan;
        // round 0: the two clerks one after the other, no race; round 1: the
        // two race while a bystander sits out, done long before; round 2:
        // one clerk alone (the others sit out), no race at all
        const std::vector<std::vector<ClerkSpan>> clerks = {
            {S{100, 200}, S{300, 500}, S{600, 700}},
            {S{250, 280}, S{350, 450}, S{600, 601, true}},
            {S{100, 110}, S{300, 301, true}, S{600, 602, true}},
        };
        ClerkRun run;
        CountRaceOverlaps(clerks, run);
        QCOMPARE(run.rounds, 2);
        QCOMPARE(run.overlapped, 1);
        // the bystander counted as a clerk of round 1 would undo its race
        std::vector<std::vector<ClerkSpan>> counted = clerks;
        counted[2][1].idle = false;
        ClerkRun wrong;
        CountRaceOverlaps(counted, wrong);
        QCOMPARE(wrong.overlapped, 0);
    }
};

CORVANE_TEST_MAIN(TestClerkRace)
#include "test_clerk_race.moc"

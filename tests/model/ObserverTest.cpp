/*
 * Checks the observer list kept by TObservedSubject. Attaching twice is ignored, notifications go
 * out in attach order, and locking has no nesting count. One observer throwing does not stop the
 * others, and an observer destroyed during a notification is skipped. When either side is
 * destroyed, the link between them is cleaned up. Each test watches an observer's Seen list or
 * uses OnChange to record order or to act mid-notification.
 */
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Records the change first and then throws. The test can therefore see that this observer was
// reached and that the subject contained the exception.
class TThrowingObserver : public TRecordingObserver {
public:
  void SubjectChanged(const TSubjectChange &change) override
  {
    TRecordingObserver::SubjectChanged(change);
    throw std::runtime_error("broken view");
  }
};

} // namespace

TEST(ObservedSubject, AttachKeepsEachObserverOnceAndNotifiesInOrder)
{
  TObservedSubject subject;
  TRecordingObserver a, b;
  QList<char> order;
  a.OnChange = [&] { order << 'a'; };
  b.OnChange = [&] { order << 'b'; };
  subject.Attach(&a);
  subject.Attach(&b);
  // The second Attach of a is ignored, so the count stays at two and a is still notified first.
  subject.Attach(&a);
  EXPECT_EQ(subject.ObserverCount(), 2);

  subject.NotifySelf();
  EXPECT_EQ(order, (QList<char>{'a', 'b'}));
  ASSERT_EQ(a.Seen.size(), 1);
  EXPECT_EQ(a.Seen[0].Subject, &subject);
  // NotifySelf sends a change with no element, so the observer records the subject itself and
  // IsElement stays false.
  EXPECT_FALSE(a.Seen[0].IsElement);

  subject.Detach(&a);
  subject.Detach(&a); // not attached any more: nothing happens
  EXPECT_FALSE(subject.HasObserver(&a));
  EXPECT_TRUE(subject.HasObserver(&b));
}

TEST(ObservedSubject, LockSilencesUntilUnlockedWithoutCounting)
{
  TObservedSubject subject;
  TRecordingObserver o;
  subject.Attach(&o);
  subject.LockNotify();
  // A second lock adds nothing: the single unlock below is enough to notify again.
  subject.LockNotify();
  subject.NotifySelf();
  EXPECT_TRUE(o.Seen.isEmpty());
  subject.UnlockNotify(); // one unlock is enough: there is no counter
  subject.NotifySelf();
  EXPECT_EQ(o.Seen.size(), 1);
}

TEST(ObservedSubject, AFailingObserverDoesNotStopTheOthers)
{
  TObservedSubject subject;
  TRecordingObserver first, last;
  TThrowingObserver broken;
  subject.Attach(&first);
  subject.Attach(&broken);
  subject.Attach(&last);
  EXPECT_NO_THROW(subject.NotifySelf());
  EXPECT_EQ(first.Seen.size(), 1);
  EXPECT_EQ(broken.Seen.size(), 1);
  EXPECT_EQ(last.Seen.size(), 1);
}

TEST(ObservedSubject, ObserversLeavingDuringNotificationAreSkippedSafely)
{
  TObservedSubject subject;
  TRecordingObserver first;
  auto second = std::make_unique<TRecordingObserver>();
  TRecordingObserver third;
  // The first observer destroys the second one while being told.
  first.OnChange = [&] { second.reset(); };
  subject.Attach(&first);
  subject.Attach(second.get());
  subject.Attach(&third);
  subject.NotifySelf();
  // The destroyed observer has left the list, leaving two, and the third observer is still told
  // after that removal.
  EXPECT_EQ(subject.ObserverCount(), 2);
  EXPECT_EQ(third.Seen.size(), 1);
}

TEST(ObservedSubject, DestroyedSubjectAndObserverForgetEachOther)
{
  TRecordingObserver survivor;
  {
    TObservedSubject subject;
    // The subject is destroyed while survivor is still attached, and survivor is used again
    // afterwards.
    subject.Attach(&survivor);
  }
  // Nothing dangles: the survivor can be destroyed and a new subject used.
  TObservedSubject other;
  {
    TRecordingObserver shortLived;
    other.Attach(&shortLived);
    other.Attach(&survivor);
  }
  // shortLived was destroyed while attached, so only survivor remains, and the notification
  // reaches only survivor.
  EXPECT_EQ(other.ObserverCount(), 1);
  other.NotifySelf();
  EXPECT_EQ(survivor.Seen.size(), 1);
}

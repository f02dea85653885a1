// Strings, formatting, exceptions, heap cells, locks, pointers and small value types.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <thread>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "TestEnvironment.h"
#include "base/Exception.h"
#include "base/Heap.h"
#include "base/MutexObject.h"
#include "base/Ptr.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "qt/QPtr.h"
#include "system/System.IO.File.h"
#include "tasks/CancelException.h"
#include "text/Format.h"
#include "text/String.h"

using namespace Vistrel;

TEST(String, EmptinessAndNullPointers)
{
    String fromNull(static_cast<char const*>(nullptr));
    EXPECT_TRUE(fromNull.empty());
    EXPECT_FALSE(static_cast<bool>(fromNull));
    EXPECT_TRUE(!fromNull);
    EXPECT_TRUE(static_cast<bool>(String("x")));
}

TEST(String, QtConversions)
{
    QByteArray withNul("ab\0cd", 5);
    EXPECT_EQ(String(withNul), "ab");
    EXPECT_EQ(String(QByteArray("\xFF", 1)), "\xEF\xBF\xBD");
    for (QString const& text : {QString(), QString("plain"), QString::fromUtf8("Grüße 漢字 🙂")}) {
        EXPECT_EQ(static_cast<QString>(String(text)), text);
    }
    EXPECT_EQ(String(QVariant(QString("v"))), "v");
    EXPECT_EQ(String(QUrl("https://example.org/a%20b")), "https://example.org/a b");
    EXPECT_EQ(static_cast<QUrl>(String("https://example.org/x")).host(), "example.org");
    EXPECT_EQ(static_cast<QVariant>(String("t")).toString(), "t");
}

TEST(String, ExceptionText)
{
    EXPECT_EQ(String(Exception("x")), "Vistrel::Exception: x");
    EXPECT_EQ(String(CancelException("Cancelled")), "Vistrel::CancelException: Cancelled");
    EXPECT_EQ(String(std::runtime_error("disk full")), "std::runtime_error: disk full");
}

TEST(Format, TemplatesArgumentsAndErrors)
{
    EXPECT_EQ(Format("Failed to open: {}", String("/a/b")), "Failed to open: /a/b");
    EXPECT_EQ(Format("{} {} {}", true, 42, std::filesystem::path("/x y")), "true 42 /x y");
    EXPECT_EQ(Format("{{literal}}"), "{literal}");
    EXPECT_EQ(Format(String(std::string("ab\0cd", 5))), "ab");
    String const error = Format("{}");
    EXPECT_EQ(error.substr(0, 5), "fmt::");
    EXPECT_NE(error.find("format_error:argument not found"), std::string::npos) << error;
    EXPECT_EQ(Format(), "");
}

TEST(Exception, MessagesAndConversions)
{
    EXPECT_STREQ(Exception("Failed to open: {}", String("f.txt")).what(), "Failed to open: f.txt");
    EXPECT_STREQ(Exception("{{x}}").what(), "{x}");
    EXPECT_STREQ(Exception::FromText("{raw}").what(), "{raw}");

    Exception converted(std::runtime_error("boom"));
    EXPECT_STREQ(converted.what(), "boom");
    ASSERT_NE(converted.type(), nullptr);
    EXPECT_EQ(*converted.type(), typeid(std::runtime_error));
    Exception again(static_cast<std::exception const&>(converted));
    EXPECT_STREQ(again.what(), "boom");
    EXPECT_EQ(*again.type(), typeid(std::runtime_error));
    EXPECT_EQ(Exception("m").type(), nullptr);
}

TEST(Heap, CopiesShareTheObject)
{
    std::weak_ptr<int> watch;
    std::shared_ptr<void> keepAlive;
    {
        Heap<int> first(1);
        Heap<int> second = first;
        *second = 5;
        EXPECT_EQ(*first, 5);
        watch = first.weak();
        keepAlive = first;
    }
    EXPECT_FALSE(watch.expired());
    keepAlive.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(*Heap<std::string>().get(), "");
}

TEST(MutexObject, RecursiveOnOneThreadExclusiveAcrossThreads)
{
    MutexObject object;
    std::promise<void> locked;
    std::future<void> otherThread;
    {
        auto first = object.lock();
        auto second = object.lock();
        otherThread = std::async(std::launch::async, [&] {
            auto guard = object.lock();
            locked.set_value();
        });
        EXPECT_EQ(otherThread.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    }
    EXPECT_EQ(locked.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

namespace value_types_test {
struct Base {
    virtual ~Base() = default;
    int value = 1;
};
struct Derived : Base {};
} // namespace value_types_test

TEST(Ptr, AffirmThrowsNamedNullDereference)
{
    using value_types_test::Base;
    Ptr<Base> empty;
    try {
        empty->value = 2;
        FAIL() << "expected an exception";
    } catch (NullDereference const& error) {
        EXPECT_STREQ(error.what(), "Ptr<value_types_test::Base> is null");
    }
    Ptr<Base> made = Create<Base, value_types_test::Derived>();
    EXPECT_EQ(made->value, 1);
    Ptr<Base> taken(std::make_shared<value_types_test::Derived>());
    EXPECT_NE(dynamic_cast<value_types_test::Derived*>(taken.get()), nullptr);
    EXPECT_STREQ(NotFound("missing {}", 1).what(), "missing 1");
}

TEST(QPtr, EmptiesWhenTheObjectGoes)
{
    auto* object = new QObject;
    QPtr<QObject> guarded(object);
    EXPECT_TRUE(static_cast<bool>(guarded));
    delete object;
    EXPECT_FALSE(static_cast<bool>(guarded));
    try {
        *guarded;
        FAIL() << "expected an exception";
    } catch (NullDereference const& error) {
        EXPECT_STREQ(error.what(), "Null Dereference");
    }
}

TEST(Vectors, DefaultToZeroAndCompareExactly)
{
    EXPECT_EQ(Vector3(), Vector3(0, 0, 0));
    EXPECT_EQ(Vector4(), Vector4(0, 0, 0, 0));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0000001));
}

TEST(ReadAllBytes, ReadsWholeFilesAndRefusesMissingOnes)
{
    std::filesystem::path const file = testing::TempDir() + "/bytes.bin";
    {
        std::ofstream out(file, std::ios::binary);
        out.write("\0\1\2\3", 4);
    }
    EXPECT_EQ(System::IO::File::ReadAllBytes(file), (std::vector<std::uint8_t>{0, 1, 2, 3}));
    EXPECT_THROW(System::IO::File::ReadAllBytes(file.parent_path() / "missing.bin"), std::length_error);
}

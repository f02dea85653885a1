// Service handles and the registry behind them: shared, weak and static registrations,
// default factories, and the handle's queries.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CapturingLogger.h"
#include "base/Ptr.h"
#include "services/Dependency.h"

using namespace Vistrel;

namespace dependency_test {

// The registry files services under this interface's type. ServiceA objects are registered as
// IService, and lookups by ServiceA's own type are expected to find nothing.
class IService {
public:
    virtual ~IService() = default;
    virtual std::string name() const = 0;
};

class ServiceA : public IService {
public:
    explicit ServiceA(std::string id = "a")
        : m_id(std::move(id))
    {
    }
    std::string name() const override { return m_id; }

private:
    std::string m_id;
};

// Has no relation to IService, so asking a handle that holds a ServiceA for this type must give
// null instead of a bad pointer.
class Unrelated {
public:
    virtual ~Unrelated() = default;
};

// A service with a default factory.
class IClock {
public:
    virtual ~IClock() = default;
    virtual int now() const = 0;
};

} // namespace dependency_test

using namespace dependency_test;

// This specialization makes IClock creatable on demand. It has to stand before the first code that
// would instantiate the primary template for IClock, so keep it above the tests. IService has no
// such factory here, which is why its handles can fail to resolve.
template <>
Dependency<IClock> Vistrel::Instantiate<IClock>()
{
    // The class name matters: DefaultFactoryCreatesOnceAndIsLogged searches the log line for
    // "Implementation".
    class Implementation : public IClock {
    public:
        int now() const override { return 42; }
    };
    return Dependency<IClock>(Create<IClock, Implementation>());
}

class Registry : public ::testing::Test {
protected:
    // Registrations are static state shared by the whole process. Without this reset, a service
    // registered in one test would still be found by the next.
    void TearDown() override { DependencyManager::Reset(); }
};

TEST_F(Registry, SharedRegistrationKeepsTheServiceAlive)
{
    // A weak pointer watches the object without adding to its use count, so expired() tells
    // exactly when the last owner let go.
    std::weak_ptr<IService> watch;
    {
        auto service = std::make_shared<ServiceA>("shared");
        watch = service;
        DependencyManager::RegisterShared<IService>(service);
    }
    EXPECT_FALSE(watch.expired());
    // The handle is empty until its first use below, when it looks the service up and takes a
    // share of its own. The registry entry and this share must both go before the object dies,
    // hence Deregister followed by reset.
    Dependency<IService> handle;
    EXPECT_EQ(handle->name(), "shared");
    EXPECT_TRUE(DependencyManager::Deregister<IService>());
    handle.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(Registry, WeakRegistrationOnlyObserves)
{
    auto service = std::make_shared<ServiceA>("weak");
    DependencyManager::RegisterWeak<IService>(service);
    Dependency<IService> handle;
    EXPECT_EQ(handle.lock(true)->name(), "weak");
    EXPECT_TRUE(handle.isWeak());
    EXPECT_EQ(handle.users(), 2); // the owner and the query
    // Drops the sole owner. From here the weak entry counts as absent: Find returns null and
    // Deregister reports false, although nobody removed the entry explicitly.
    service.reset();
    EXPECT_FALSE(handle.isWeak());
    EXPECT_EQ(handle.lock(true), nullptr);
    EXPECT_EQ(handle.as<ServiceA>(), nullptr);
    EXPECT_EQ(DependencyManager::Find(typeid(IService)), nullptr);
    EXPECT_FALSE(DependencyManager::Deregister<IService>());
    try {
        // With false, a failed lookup throws, while the lock(true) call above returned null for
        // the same state.
        handle.lock(false);
        FAIL() << "expected an exception";
    } catch (Exception const& error) {
        EXPECT_EQ(std::string(error.what()), "Failed to acquire Dependency<dependency_test::IService>");
    }
    EXPECT_FALSE(handle.isInstantiated());
}

TEST_F(Registry, StaticRegistrationNeverDestroysItsObject)
{
    // A static registration does not own its object, so the object must outlive the registry entry
    // and the handles. Function-static storage ensures that.
    static ServiceA longLived("static");
    {
        Dependency<IService> handle = DependencyManager::RegisterStatic<IService>(longLived);
        EXPECT_EQ(handle.typeInfo(), typeid(ServiceA));
        // Resets the registry while the handle is still held. The handle then goes at the end of
        // the scope, so both references are released before the name is read again.
        DependencyManager::Reset();
    }
    EXPECT_EQ(longLived.name(), "static");
    ServiceA const& constant = longLived;
    // The constness is only added by the reference above; longLived itself is not const, so
    // casting it away is legal.
    DependencyManager::RegisterStatic<IService>(cast_mutable(constant));
    EXPECT_EQ(Dependency<IService>()->name(), "static");
}

TEST_F(Registry, ReplacementReachesOnlyHandlesThatResolveLater)
{
    DependencyManager::RegisterShared<IService>(std::make_shared<ServiceA>("first"));
    Dependency<IService> early;
    // This first use binds the handle to "first". The later replacement changes the registry entry
    // but not a handle that is already bound, while a fresh handle gets "second".
    EXPECT_EQ(early->name(), "first");
    DependencyManager::RegisterShared<IService>(std::make_shared<ServiceA>("second"));
    EXPECT_EQ(early->name(), "first");
    EXPECT_EQ(Dependency<IService>()->name(), "second");
    EXPECT_EQ(DependencyManager::Find<IService>()->ptr()->name(), "second");
}

TEST_F(Registry, DefaultFactoryCreatesOnceAndIsLogged)
{
    // Must exist before the first use of the handle, because the line to be counted is written
    // when the service is created.
    testsupport::LogCapture capture(1);
    Dependency<IClock> first;
    // as() does not run the factory, so the handle is still empty here; the arrow on the next line
    // triggers the creation.
    EXPECT_FALSE(first.as<IClock>());
    EXPECT_EQ(first->now(), 42);
    EXPECT_EQ(first.users(), 3); // the handle, the registry's copy, the query
    // Resolves to the object that the first handle put in the registry. The factory does not run
    // again, so the count of log lines stays at one.
    Dependency<IClock> second;
    EXPECT_EQ(second.lock(false).get(), first.lock(false).get());
    int created = 0;
    for (std::string const& text : capture.logger().texts()) {
        if (text.find("Dependency<dependency_test::IClock> automatically instantiated with") != std::string::npos) {
            ++created;
            EXPECT_NE(text.find("Implementation"), std::string::npos) << text;
        }
    }
    EXPECT_EQ(created, 1);
}

TEST_F(Registry, CheckCreatesWhenItCanAndNeverThrows)
{
    Dependency<IClock> clock;
    // check() does more than look: it creates the clock and leaves it in the registry, as the Find
    // on the next line shows.
    EXPECT_TRUE(clock.check());
    EXPECT_NE(DependencyManager::Find<IClock>(), nullptr);
    Dependency<IService> missing;
    // IService has no factory in this program, so check() answers false and leaves no entry
    // behind.
    EXPECT_FALSE(missing.check());
    EXPECT_EQ(DependencyManager::Find<IService>(), nullptr);
    EXPECT_EQ(missing.tryLock(false), nullptr);
}

TEST_F(Registry, HandleQueriesAndConversions)
{
    Dependency<IService> empty;
    // With no object to ask, the handle reports its interface type. Once it holds a service it
    // reports the dynamic type, ServiceA.
    EXPECT_EQ(empty.typeInfo(), typeid(IService));
    EXPECT_EQ(empty.users(), 0);
    EXPECT_FALSE(empty.isWeak());
    empty.makeWeak();
    EXPECT_FALSE(empty.isInstantiated());
    EXPECT_FALSE(empty.deregister());

    auto service = std::make_shared<ServiceA>("held");
    // Built straight from a pointer, so the registry is not involved.
    Dependency<IService> strong(service);
    EXPECT_EQ(strong.typeInfo(), typeid(ServiceA));
    EXPECT_EQ(strong.users(), 3); // service, handle, query
    EXPECT_EQ(strong.get<ServiceA>(), service.get());
    EXPECT_EQ(strong.get<Unrelated>(), nullptr);
    EXPECT_EQ(strong.as<ServiceA>(), service);
    EXPECT_EQ((*strong).name(), "held");

    // The handle gives up its share, but the local service pointer still owns the object, so the
    // weak handles below stay usable.
    strong.makeWeak();
    EXPECT_TRUE(strong.isWeak());
    // Constness picks the constructor. Copying through a const reference preserves weakness, while
    // copying the non-const handle further down yields a strong one.
    Dependency<IService> const& constWeak = strong;
    Dependency<IService> stillWeak(constWeak);
    EXPECT_TRUE(stillWeak.isWeak());
    Dependency<IService> madeStrong(strong);
    EXPECT_FALSE(madeStrong.isWeak());
    EXPECT_TRUE(madeStrong.isInstantiated());
}

TEST_F(Registry, DeregisterEmptiesTheHandleAndTellsWhetherAnEntryWasThere)
{
    Dependency<IService> handle = DependencyManager::RegisterShared<IService>(std::make_shared<ServiceA>());
    Dependency<IService> other = handle;
    // Removes the registry entry and empties this handle, but the copy keeps its share. The second
    // call returns false since no entry is left.
    EXPECT_TRUE(handle.deregister());
    EXPECT_FALSE(handle.isInstantiated());
    EXPECT_TRUE(other.isInstantiated());
    EXPECT_FALSE(handle.deregister());
}

TEST_F(Registry, ServicesAreFoundOnlyUnderTheirInterface)
{
    DependencyManager::RegisterShared<IService>(std::make_shared<ServiceA>());
    EXPECT_NE(DependencyManager::Find(typeid(IService)), nullptr);
    EXPECT_EQ(DependencyManager::Find(typeid(ServiceA)), nullptr);
    DependencyManager::Reset();
    EXPECT_EQ(DependencyManager::Find(typeid(IService)), nullptr);
}

TEST_F(Registry, RegisterSharedOfAHandleKeepsItsStrength)
{
    auto service = std::make_shared<ServiceA>("weakly");
    Dependency<IService> handle(service);
    handle.makeWeak();
    // Despite its name, the call registers a weak entry when the handle is weak. The local service
    // pointer therefore remains the sole owner, and its reset makes the entry vanish.
    handle.registerShared();
    EXPECT_TRUE(DependencyManager::Find<IService>()->isWeak());
    service.reset();
    EXPECT_EQ(DependencyManager::Find<IService>(), nullptr);
}

TEST(TypeNames, AreDemangledAndFullyQualified)
{
    EXPECT_EQ(TypeDisplayName<ServiceA>(), "dependency_test::ServiceA");
    ServiceA object;
    IService const& base = object;
    // The reference has static type IService, yet the name is that of the object's dynamic type.
    EXPECT_EQ(TypeDisplayName(base), "dependency_test::ServiceA");
    EXPECT_EQ(GetTypeDisplayName(typeid(Exception)), "Vistrel::Exception");
}

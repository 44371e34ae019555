#pragma once
// Callbacks with identity and chains of them: the host's multicast delegates.
//
// Callback<Sig>       one callable of one signature, with an identity that
//                     decides equality (removal, Contains):
//                     - Bind(obj, &Class::Method): equal to every other binding
//                       of the same object and member, however often it is made;
//                     - a plain function pointer: equal by the function;
//                     - a lambda or std::function: a fresh identity token, so
//                       only copies of that one Callback compare equal;
//                     - Keyed(fn, key): equal when the caller's keys are equal
//                       (factories that cache wrappers, e.g. script functions).
// CallbackChain<Sig>  an immutable-list value like a multicast delegate: + and -
//                     combine and remove, an emptied chain is null, invoking a
//                     null chain does nothing.
// AnyCallback,        the same with the signature erased but remembered as a
// AnyChain            CallbackKind, so one map can hold chains of different
//                     kinds; adding or removing a callback of another kind
//                     throws CallbackKindMismatch, which each caller turns into
//                     its own error text.
//
// Invocation runs over a snapshot of the chain in binding order: callbacks
// added or removed while the chain runs (by one of its own callbacks, say)
// take effect from the next invocation on; a removed callback still runs in
// the invocation that was already under way.
// A callback that throws stops the invocation: the callbacks after it do not
// run and the exception propagates to the invoker, who decides whether to
// catch it.
//
// Threads: these are plain values. Invoking one chain from several threads at
// once is safe; changing a chain object while another thread uses that same
// object is not (copies are independent).
//
// Kind names: a kind is named by the registered dotted name of its Callback
// type, e.g. HOST_TYPE_NAME(Host::Callback<void()>, "VornEngine.Core.Callback");
// an unregistered kind is named by its signature, "Callback<void(int)>". A kind
// is its signature, so one registration names it for the whole process; a
// caller that needs names of its own maps CallbackKind::Id() itself.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/TypeName.h"

namespace Host {

template <class Sig>
class Callback;
template <class Sig>
class CallbackChain;

/// A caller-chosen identity: callbacks made with equal keys compare equal.
struct CallbackKey {
    const void* scope = nullptr;  // who issued the key, e.g. the script state
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    friend bool operator==(const CallbackKey&, const CallbackKey&) = default;
};

/// What makes two callbacks the same callback.
class CallbackIdentity {
public:
    enum class Source : std::uint8_t { None, Function, Member, Unique, Keyed };

    CallbackIdentity() = default;
    Source source() const { return m_source; }

    /// A token no other identity shares. Any thread.
    static CallbackIdentity Unique() {
        static std::atomic<std::uint64_t> next{1};
        CallbackIdentity id;
        id.m_source = Source::Unique;
        id.m_a = next.fetch_add(1, std::memory_order_relaxed);
        return id;
    }
    static CallbackIdentity Keyed(const CallbackKey& key) {
        CallbackIdentity id;
        id.m_source = Source::Keyed;
        id.m_object = key.scope;
        id.m_a = key.a;
        id.m_b = key.b;
        return id;
    }
    template <class FnPtr>
    static CallbackIdentity Function(FnPtr fn) {
        static_assert(std::is_pointer_v<FnPtr> && std::is_function_v<std::remove_pointer_t<FnPtr>>);
        CallbackIdentity id;
        id.m_source = Source::Function;
        id.SetCode(fn);
        return id;
    }
    /// object: the address of the bound object (normalised by the caller).
    template <class MemberPtr>
    static CallbackIdentity Member(const void* object, MemberPtr member) {
        static_assert(std::is_member_function_pointer_v<MemberPtr>);
        CallbackIdentity id;
        id.m_source = Source::Member;
        id.m_object = object;
        id.SetCode(member);
        return id;
    }

    friend bool operator==(const CallbackIdentity& x, const CallbackIdentity& y) {
        if (x.m_source != y.m_source || x.m_object != y.m_object || x.m_a != y.m_a || x.m_b != y.m_b) return false;
        if ((x.m_codeType == nullptr) != (y.m_codeType == nullptr)) return false;
        if (x.m_codeType && *x.m_codeType != *y.m_codeType) return false;
        return x.m_code == y.m_code;
    }

private:
    template <class P>
    void SetCode(P p) {
        static_assert(sizeof(P) <= sizeof(m_code), "pointer representation too large");
        m_codeType = &typeid(P);  // two members of different classes may share a representation
        std::memcpy(m_code.data(), &p, sizeof(P));
    }

    Source m_source = Source::None;
    const void* m_object = nullptr;
    const std::type_info* m_codeType = nullptr;
    std::array<unsigned char, 4 * sizeof(void*)> m_code{};  // bytes of a function or member pointer
    std::uint64_t m_a = 0;
    std::uint64_t m_b = 0;
};

namespace detail {

template <class T>
struct CallbackTypeText {
    static std::string Get() {
        using U = std::remove_cv_t<T>;
        std::string base;
        if constexpr (std::is_same_v<U, void>) base = "void";
        else if constexpr (std::is_same_v<U, bool>) base = "bool";
        else if constexpr (std::is_same_v<U, char>) base = "char";
        else if constexpr (std::is_same_v<U, signed char>) base = "signed char";
        else if constexpr (std::is_same_v<U, unsigned char>) base = "unsigned char";
        else if constexpr (std::is_same_v<U, short>) base = "short";
        else if constexpr (std::is_same_v<U, unsigned short>) base = "unsigned short";
        else if constexpr (std::is_same_v<U, int>) base = "int";
        else if constexpr (std::is_same_v<U, unsigned>) base = "unsigned";
        else if constexpr (std::is_same_v<U, long>) base = "long";
        else if constexpr (std::is_same_v<U, unsigned long>) base = "unsigned long";
        else if constexpr (std::is_same_v<U, long long>) base = "long long";
        else if constexpr (std::is_same_v<U, unsigned long long>) base = "unsigned long long";
        else if constexpr (std::is_same_v<U, float>) base = "float";
        else if constexpr (std::is_same_v<U, double>) base = "double";
        else if constexpr (std::is_same_v<U, std::string>) base = "string";
        else if constexpr (std::is_same_v<U, std::string_view>) base = "string_view";
        else base = TypeName::FullName(typeid(U));
        return std::is_const_v<T> ? "const " + base : base;
    }
};
template <class T>
struct CallbackTypeText<T&> {
    static std::string Get() { return CallbackTypeText<T>::Get() + "&"; }
};
template <class T>
struct CallbackTypeText<T*> {
    static std::string Get() { return CallbackTypeText<T>::Get() + "*"; }
};

template <class Sig>
struct CallbackSignatureText;
template <class R, class... Args>
struct CallbackSignatureText<R(Args...)> {
    static std::string Get() {
        std::string text = "Callback<" + CallbackTypeText<R>::Get() + "(";
        bool first = true;
        ((text += (first ? "" : ", ") + CallbackTypeText<Args>::Get(), first = false), ...);
        return text + ")>";
    }
};

template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

/// The address that identifies a bound object: the most-derived object for
/// polymorphic classes, so bindings made through different bases agree.
template <class T>
const void* IdentityAddress(T* object) {
    const std::remove_cv_t<T>* p = object;
    if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void*>(p);
    else return p;
}

template <class T, class Sig>
struct IsChainOf : std::false_type {};
template <class Sig>
struct IsChainOf<CallbackChain<Sig>, Sig> : std::true_type {};

} // namespace detail

/// The kind (signature) of a callback, with a readable name for error texts.
class CallbackKind {
public:
    template <class Sig>
    static CallbackKind Of() {
        return CallbackKind(typeid(Callback<Sig>), &detail::CallbackSignatureText<Sig>::Get);
    }
    std::type_index Id() const { return m_id; }
    /// The registered full dotted name of the Callback type, else the signature
    /// text "Callback<void(int)>".
    std::string Name() const { return TypeName::IsRegistered(m_id) ? TypeName::FullName(m_id) : m_signature(); }
    /// The registered short name, else the signature text.
    std::string ShortName() const { return TypeName::IsRegistered(m_id) ? TypeName::ShortName(m_id) : m_signature(); }
    /// The signature text, whatever is registered.
    std::string Signature() const { return m_signature(); }
    friend bool operator==(const CallbackKind& x, const CallbackKind& y) { return x.m_id == y.m_id; }

private:
    CallbackKind(std::type_index id, std::string (*signature)()) : m_id(id), m_signature(signature) {}
    std::type_index m_id;
    std::string (*m_signature)();
};

/// Refusal of a callback or chain of one kind where another kind is held.
class CallbackKindMismatch : public std::logic_error {
public:
    CallbackKindMismatch(CallbackKind expected, CallbackKind given)
        : std::logic_error("callback kind mismatch: expected " + expected.Name() + ", given " + given.Name()),
          m_expected(expected), m_given(given) {}
    /// The kind already held (by the chain, or the one asked for by the caller of Get).
    const CallbackKind& expected() const { return m_expected; }
    /// The kind that was offered.
    const CallbackKind& given() const { return m_given; }

private:
    CallbackKind m_expected;
    CallbackKind m_given;
};

template <class R, class... Args>
class Callback<R(Args...)> {
    static_assert(!(std::is_rvalue_reference_v<Args> || ...),
                  "a chain passes the same arguments to every callback: no rvalue-reference parameters");

public:
    using Signature = R(Args...);

    /// A null callback.
    Callback() noexcept = default;
    Callback(std::nullptr_t) noexcept {}
    /// A free function; equal to every callback made from the same function.
    /// A null pointer gives a null callback.
    Callback(R (*fn)(Args...)) {
        if (fn) m_impl = std::make_shared<const Impl>(Impl{fn, CallbackIdentity::Function(fn)});
    }
    /// Any other callable (lambda, std::function, functor): a new identity,
    /// shared only by copies of this Callback. An empty std::function gives a
    /// null callback.
    template <class F, class D = std::decay_t<F>,
              std::enable_if_t<!std::is_same_v<D, Callback> && !std::is_same_v<D, std::nullptr_t> &&
                                   !detail::IsChainOf<D, R(Args...)>::value &&
                                   !std::is_same_v<D, R (*)(Args...)> && std::is_invocable_r_v<R, D&, Args...>,
                               int> = 0>
    Callback(F&& f) {
        if constexpr (detail::IsStdFunction<D>::value || std::is_pointer_v<D>) {
            if (!f) return;
        }
        m_impl = std::make_shared<const Impl>(Impl{std::function<R(Args...)>(std::forward<F>(f)), CallbackIdentity::Unique()});
    }

    /// A member function bound to an object the caller keeps alive for as long
    /// as the callback may run. Equal to every binding of the same object and
    /// member. Throws std::invalid_argument for a null object.
    template <class T, class M,
              std::enable_if_t<std::is_member_function_pointer_v<M> && std::is_invocable_r_v<R, M, T*, Args...>, int> = 0>
    static Callback Bind(T* object, M member) {
        if (!object) throw std::invalid_argument("Callback::Bind: null object");
        if (!member) throw std::invalid_argument("Callback::Bind: null member");
        Callback cb;
        cb.m_impl = std::make_shared<const Impl>(
            Impl{[object, member](Args... args) -> R { return std::invoke(member, object, std::forward<Args>(args)...); },
                 CallbackIdentity::Member(detail::IdentityAddress(object), member)});
        return cb;
    }
    /// The same, holding the object alive (shared ownership).
    template <class T, class M,
              std::enable_if_t<std::is_member_function_pointer_v<M> && std::is_invocable_r_v<R, M, T*, Args...>, int> = 0>
    static Callback Bind(std::shared_ptr<T> object, M member) {
        if (!object) throw std::invalid_argument("Callback::Bind: null object");
        if (!member) throw std::invalid_argument("Callback::Bind: null member");
        const void* address = detail::IdentityAddress(object.get());
        Callback cb;
        cb.m_impl = std::make_shared<const Impl>(Impl{
            [object = std::move(object), member](Args... args) -> R {
                return std::invoke(member, object.get(), std::forward<Args>(args)...);
            },
            CallbackIdentity::Member(address, member)});
        return cb;
    }
    /// The same, not keeping the object alive: once it is gone the callback
    /// does nothing (and returns R{}). Equal to Bind of the same object and member.
    template <class T, class M,
              std::enable_if_t<std::is_member_function_pointer_v<M> && std::is_invocable_r_v<R, M, T*, Args...>, int> = 0>
    static Callback BindWeak(const std::shared_ptr<T>& object, M member) {
        static_assert(std::is_void_v<R> || std::is_default_constructible_v<R>);
        if (!object) throw std::invalid_argument("Callback::BindWeak: null object");
        if (!member) throw std::invalid_argument("Callback::BindWeak: null member");
        std::weak_ptr<T> weak = object;
        Callback cb;
        cb.m_impl = std::make_shared<const Impl>(Impl{
            [weak = std::move(weak), member](Args... args) -> R {
                if (auto alive = weak.lock()) return std::invoke(member, alive.get(), std::forward<Args>(args)...);
                if constexpr (!std::is_void_v<R>) return R{};
            },
            CallbackIdentity::Member(detail::IdentityAddress(object.get()), member)});
        return cb;
    }
    /// A callable whose identity the caller chooses. An empty fn gives null.
    static Callback Keyed(std::function<R(Args...)> fn, const CallbackKey& key) {
        Callback cb;
        if (fn) cb.m_impl = std::make_shared<const Impl>(Impl{std::move(fn), CallbackIdentity::Keyed(key)});
        return cb;
    }

    bool IsNull() const { return !m_impl; }
    explicit operator bool() const { return static_cast<bool>(m_impl); }
    /// The identity; a default identity for a null callback.
    CallbackIdentity Identity() const { return m_impl ? m_impl->identity : CallbackIdentity(); }
    static CallbackKind Kind() { return CallbackKind::Of<R(Args...)>(); }

    /// Calls the callback. A null callback throws std::bad_function_call.
    R operator()(Args... args) const {
        if (!m_impl) throw std::bad_function_call();
        return m_impl->fn(std::forward<Args>(args)...);
    }

    friend bool operator==(const Callback& x, const Callback& y) {
        if (!x.m_impl || !y.m_impl) return !x.m_impl && !y.m_impl;
        return x.m_impl == y.m_impl || x.m_impl->identity == y.m_impl->identity;
    }
    friend bool operator==(const Callback& x, std::nullptr_t) { return !x.m_impl; }

    /// Two callbacks combined into a chain, in this order.
    friend CallbackChain<R(Args...)> operator+(const Callback& x, const Callback& y) {
        CallbackChain<R(Args...)> chain(x);
        chain.Add(y);
        return chain;
    }

private:
    struct Impl {
        std::function<R(Args...)> fn;
        CallbackIdentity identity;
    };
    std::shared_ptr<const Impl> m_impl;
};

template <class R, class... Args>
class CallbackChain<R(Args...)> {
public:
    using Signature = R(Args...);
    using CallbackType = Callback<R(Args...)>;
    /// void, or the last callback's result (nullopt when the chain is null).
    using Result = std::conditional_t<std::is_void_v<R>, void, std::optional<R>>;
    static_assert(!std::is_reference_v<R>, "chain results are returned by value");

    /// A null chain.
    CallbackChain() = default;
    CallbackChain(std::nullptr_t) {}
    /// A chain of one callback (null for a null callback).
    CallbackChain(const CallbackType& callback) { Add(callback); }

    /// Appends a callback; a null callback changes nothing. A callback already
    /// in the chain is added again and runs twice.
    void Add(const CallbackType& callback) {
        if (!callback) return;
        auto list = m_list ? std::make_shared<List>(*m_list) : std::make_shared<List>();
        list->push_back(callback);
        m_list = std::move(list);
    }
    /// Appends every callback of another chain, in its order.
    void Add(const CallbackChain& other) {
        if (!other.m_list) return;
        if (!m_list) {
            m_list = other.m_list;
            return;
        }
        auto list = std::make_shared<List>(*m_list);
        list->insert(list->end(), other.m_list->begin(), other.m_list->end());
        m_list = std::move(list);
    }
    /// Removes the last entry equal to callback. False when there is none.
    bool Remove(const CallbackType& callback) {
        if (!m_list || !callback) return false;
        for (std::size_t i = m_list->size(); i-- > 0;) {
            if ((*m_list)[i] == callback) {
                EraseRange(i, 1);
                return true;
            }
        }
        return false;
    }
    /// Removes the last run of entries equal, one by one, to other's entries.
    /// False (chain unchanged) when no such run exists.
    bool Remove(const CallbackChain& other) {
        if (!m_list || !other.m_list) return false;
        const List& mine = *m_list;
        const List& theirs = *other.m_list;
        if (theirs.size() > mine.size()) return false;
        for (std::size_t start = mine.size() - theirs.size() + 1; start-- > 0;) {
            bool match = true;
            for (std::size_t k = 0; k < theirs.size() && match; ++k) match = mine[start + k] == theirs[k];
            if (match) {
                EraseRange(start, theirs.size());
                return true;
            }
        }
        return false;
    }
    /// Makes the chain null.
    void Clear() { m_list.reset(); }

    std::size_t Count() const { return m_list ? m_list->size() : 0; }
    /// True when the chain holds no callback (a delegate that is null).
    bool IsNull() const { return !m_list; }
    explicit operator bool() const { return static_cast<bool>(m_list); }
    bool Contains(const CallbackType& callback) const {
        if (!m_list || !callback) return false;
        for (const auto& entry : *m_list)
            if (entry == callback) return true;
        return false;
    }
    /// The callbacks in binding order.
    std::vector<CallbackType> GetInvocationList() const { return m_list ? *m_list : List{}; }

    /// Runs every callback in binding order over a snapshot taken now. A null
    /// chain does nothing. An exception from a callback stops the run and
    /// propagates.
    Result Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = m_list;
        if constexpr (std::is_void_v<R>) {
            if (!snapshot) return;
            for (const auto& callback : *snapshot) callback(args...);
        } else {
            std::optional<R> last;
            if (!snapshot) return last;
            for (const auto& callback : *snapshot) last.emplace(callback(args...));
            return last;
        }
    }
    Result operator()(Args... args) const { return Invoke(args...); }

    CallbackChain& operator+=(const CallbackType& callback) { Add(callback); return *this; }
    CallbackChain& operator+=(const CallbackChain& other) { Add(other); return *this; }
    CallbackChain& operator-=(const CallbackType& callback) { Remove(callback); return *this; }
    CallbackChain& operator-=(const CallbackChain& other) { Remove(other); return *this; }
    friend CallbackChain operator+(CallbackChain x, const CallbackChain& y) { x.Add(y); return x; }
    friend CallbackChain operator-(CallbackChain x, const CallbackChain& y) { x.Remove(y); return x; }

    /// Equal when both hold equal callbacks in the same order.
    friend bool operator==(const CallbackChain& x, const CallbackChain& y) {
        if (x.m_list == y.m_list) return true;
        if (!x.m_list || !y.m_list) return false;
        return *x.m_list == *y.m_list;
    }
    friend bool operator==(const CallbackChain& x, std::nullptr_t) { return !x.m_list; }

    static CallbackKind Kind() { return CallbackKind::Of<R(Args...)>(); }

private:
    using List = std::vector<CallbackType>;

    void EraseRange(std::size_t start, std::size_t count) {
        if (count == m_list->size()) {
            m_list.reset();  // an emptied chain is null
            return;
        }
        auto list = std::make_shared<List>(*m_list);
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(start),
                    list->begin() + static_cast<std::ptrdiff_t>(start + count));
        m_list = std::move(list);
    }

    std::shared_ptr<const List> m_list;  // never an empty list: empty is null
};

class AnyChain;

namespace detail {

struct AnyChainModel {
    virtual ~AnyChainModel() = default;
    virtual CallbackKind Kind() const = 0;
    virtual std::size_t Count() const = 0;
    // The other model is of the same kind (checked by the caller).
    virtual std::shared_ptr<const AnyChainModel> With(const AnyChainModel& other) const = 0;
    virtual std::shared_ptr<const AnyChainModel> Without(const AnyChainModel& other, bool& removed) const = 0;
    virtual bool Equals(const AnyChainModel& other) const = 0;
};

struct AnyCallbackModel {
    virtual ~AnyCallbackModel() = default;
    virtual CallbackKind Kind() const = 0;
    // The other model is of the same kind (checked by the caller).
    virtual bool Equals(const AnyCallbackModel& other) const = 0;
    virtual bool IsIn(const AnyChainModel& chain) const = 0;
    virtual std::shared_ptr<const AnyChainModel> ToChain() const = 0;
};

template <class Sig>
struct TypedChainModel final : AnyChainModel {
    explicit TypedChainModel(CallbackChain<Sig> c) : chain(std::move(c)) {}
    static const CallbackChain<Sig>& Of(const AnyChainModel& m) { return static_cast<const TypedChainModel&>(m).chain; }
    static std::shared_ptr<const AnyChainModel> Make(CallbackChain<Sig> c) {
        if (c.IsNull()) return nullptr;
        return std::make_shared<const TypedChainModel>(std::move(c));
    }
    CallbackKind Kind() const override { return CallbackKind::Of<Sig>(); }
    std::size_t Count() const override { return chain.Count(); }
    std::shared_ptr<const AnyChainModel> With(const AnyChainModel& other) const override { return Make(chain + Of(other)); }
    std::shared_ptr<const AnyChainModel> Without(const AnyChainModel& other, bool& removed) const override {
        CallbackChain<Sig> copy = chain;
        removed = copy.Remove(Of(other));
        return Make(std::move(copy));
    }
    bool Equals(const AnyChainModel& other) const override { return chain == Of(other); }

    CallbackChain<Sig> chain;
};

template <class Sig>
struct TypedCallbackModel final : AnyCallbackModel {
    explicit TypedCallbackModel(Callback<Sig> c) : callback(std::move(c)) {}
    static const Callback<Sig>& Of(const AnyCallbackModel& m) { return static_cast<const TypedCallbackModel&>(m).callback; }
    CallbackKind Kind() const override { return CallbackKind::Of<Sig>(); }
    bool Equals(const AnyCallbackModel& other) const override { return callback == Of(other); }
    bool IsIn(const AnyChainModel& chain) const override { return TypedChainModel<Sig>::Of(chain).Contains(callback); }
    std::shared_ptr<const AnyChainModel> ToChain() const override {
        return TypedChainModel<Sig>::Make(CallbackChain<Sig>(callback));
    }

    Callback<Sig> callback;
};

} // namespace detail

/// A callback of any kind; null holds no kind.
class AnyCallback {
public:
    AnyCallback() = default;
    AnyCallback(std::nullptr_t) {}
    /// Erases the signature; a null callback gives a null AnyCallback.
    template <class Sig>
    AnyCallback(const Callback<Sig>& callback) {
        if (callback) m_model = std::make_shared<const detail::TypedCallbackModel<Sig>>(callback);
    }

    bool IsNull() const { return !m_model; }
    explicit operator bool() const { return static_cast<bool>(m_model); }
    /// The kind; none for a null callback.
    std::optional<CallbackKind> Kind() const {
        if (!m_model) return std::nullopt;
        return m_model->Kind();
    }
    /// The typed callback, or nullptr when null or of another kind. The
    /// pointer lives as long as this AnyCallback (or a copy of it) does.
    template <class Sig>
    const Callback<Sig>* TryGet() const {
        if (!m_model || !(m_model->Kind() == CallbackKind::Of<Sig>())) return nullptr;
        return &detail::TypedCallbackModel<Sig>::Of(*m_model);
    }
    /// The typed callback: a null callback when null; throws
    /// CallbackKindMismatch (expected Sig, given the held kind) for another kind.
    template <class Sig>
    Callback<Sig> Get() const {
        if (!m_model) return {};
        if (!(m_model->Kind() == CallbackKind::Of<Sig>())) throw CallbackKindMismatch(CallbackKind::Of<Sig>(), m_model->Kind());
        return detail::TypedCallbackModel<Sig>::Of(*m_model);
    }
    /// Equal when both are null, or of one kind and equal callbacks.
    friend bool operator==(const AnyCallback& x, const AnyCallback& y) {
        if (!x.m_model || !y.m_model) return !x.m_model && !y.m_model;
        return x.m_model->Kind() == y.m_model->Kind() && x.m_model->Equals(*y.m_model);
    }

private:
    friend class AnyChain;
    std::shared_ptr<const detail::AnyCallbackModel> m_model;
};

/// A chain of any kind. Null (no callbacks) holds no kind and takes the kind
/// of the first callback added; emptied by removals it is null again.
class AnyChain {
public:
    AnyChain() = default;
    AnyChain(std::nullptr_t) {}
    AnyChain(const AnyCallback& callback) : m_model(callback.m_model ? callback.m_model->ToChain() : nullptr) {}
    template <class Sig>
    AnyChain(const CallbackChain<Sig>& chain) : m_model(detail::TypedChainModel<Sig>::Make(chain)) {}

    bool IsNull() const { return !m_model; }
    explicit operator bool() const { return static_cast<bool>(m_model); }
    std::optional<CallbackKind> Kind() const {
        if (!m_model) return std::nullopt;
        return m_model->Kind();
    }
    std::size_t Count() const { return m_model ? m_model->Count() : 0; }
    void Clear() { m_model.reset(); }

    /// Appends; a null callback changes nothing. Throws CallbackKindMismatch
    /// (expected the held kind, given the callback's) when the chain holds
    /// another kind; the chain is then unchanged.
    void Add(const AnyCallback& callback) { Add(AnyChain(callback)); }
    void Add(const AnyChain& other) {
        if (!other.m_model) return;
        if (!m_model) {
            m_model = other.m_model;
            return;
        }
        CheckKind(*other.m_model);
        m_model = m_model->With(*other.m_model);
    }
    /// Removes the last matching entry (a run, for a chain). Throws
    /// CallbackKindMismatch for another kind; a null chain or a null callback
    /// changes nothing. False when nothing matched.
    bool Remove(const AnyCallback& callback) { return Remove(AnyChain(callback)); }
    bool Remove(const AnyChain& other) {
        if (!m_model || !other.m_model) return false;
        CheckKind(*other.m_model);
        bool removed = false;
        m_model = m_model->Without(*other.m_model, removed);
        return removed;
    }
    /// False for a null callback or one of another kind (no refusal).
    bool Contains(const AnyCallback& callback) const {
        if (!m_model || !callback.m_model || !(m_model->Kind() == callback.m_model->Kind())) return false;
        return callback.m_model->IsIn(*m_model);
    }

    /// The typed chain, or nullptr when null or of another kind.
    template <class Sig>
    const CallbackChain<Sig>* TryGet() const {
        if (!m_model || !(m_model->Kind() == CallbackKind::Of<Sig>())) return nullptr;
        return &detail::TypedChainModel<Sig>::Of(*m_model);
    }
    /// The typed chain: a null chain when null; throws CallbackKindMismatch
    /// (expected the held kind, given Sig) for another kind.
    template <class Sig>
    CallbackChain<Sig> Get() const {
        if (!m_model) return {};
        if (!(m_model->Kind() == CallbackKind::Of<Sig>())) throw CallbackKindMismatch(m_model->Kind(), CallbackKind::Of<Sig>());
        return detail::TypedChainModel<Sig>::Of(*m_model);
    }
    /// Invokes as a chain of kind Sig: nothing for a null chain; throws
    /// CallbackKindMismatch before running anything for another kind.
    template <class Sig, class... A>
    typename CallbackChain<Sig>::Result Invoke(A&&... args) const {
        // Get copies the chain (a pointer copy): that copy is the snapshot.
        return Get<Sig>().Invoke(std::forward<A>(args)...);
    }

    friend bool operator==(const AnyChain& x, const AnyChain& y) {
        if (!x.m_model || !y.m_model) return !x.m_model && !y.m_model;
        return x.m_model->Kind() == y.m_model->Kind() && x.m_model->Equals(*y.m_model);
    }

private:
    void CheckKind(const detail::AnyChainModel& other) const {
        if (!(m_model->Kind() == other.Kind())) throw CallbackKindMismatch(m_model->Kind(), other.Kind());
    }

    std::shared_ptr<const detail::AnyChainModel> m_model;  // null when empty
};

} // namespace Host

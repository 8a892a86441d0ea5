#pragma once
// Name resolution for the connect dialog and the search for services (host names and IPv4 addresses,
// first octet in the high byte). The system form blocks while it runs; tests install their own.
#include <QString>
#include <cstdint>

class INameResolver
{
public:
    virtual ~INameResolver() = default;
    // The first IPv4 address of a name; false when it has none.
    virtual bool Resolve(const QString& name, uint32_t* address) const = 0;
    // The host name of an address; false when there is none.
    virtual bool Reverse(uint32_t address, QString* name) const = 0;
    // The name of this computer.
    virtual QString LocalHostName() const = 0;
};

class CSystemResolver : public INameResolver
{
public:
    bool Resolve(const QString& name, uint32_t* address) const override;
    bool Reverse(uint32_t address, QString* name) const override;
    QString LocalHostName() const override;
};

// The resolver in use (the system one unless a test installed another; not owned).
const INameResolver& NameResolver();
void SetNameResolver(const INameResolver* resolver);

// What a typed computer name is: a dotted address, read by the reader of every address box (so that
// "010.0.0.1" is 10.0.0.1, as the box and the documents read it); a name, for the resolver; or neither:
// nothing, or a number in a form the system's resolver would take as an address but no box does
// ("10.1", "0x0A.0.0.1", "10.0.0.256"), which must not reach it.
enum class TypedComputer { Address, Name, Neither };
TypedComputer ReadTypedComputer(const QString& text, uint32_t* address);

// A dotted address as the command line gives it: up to four decimal fields, each taken modulo 256 and
// shifted in from the right.
uint32_t ParseDottedAddress(const QString& text);

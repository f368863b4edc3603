/*
 * Declares the exceptions for misuse of entities, groups, matchers, entity indexes and contexts.
 * Each of the others derives directly from EntityException and adds no state, only a constructor
 * that words the error. One handler for EntityException& therefore catches them all with message
 * and hint intact, and the concrete type tells the cases apart.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace ecs {

// Misuse of the entity model. what() is the message, a line break and the hint.
class EntityException : public std::runtime_error {
public:
    // Both texts are taken by value so that they can be moved into the members.
    EntityException(std::string message, std::string hint);

    // The message alone, without the hint that what() appends. The reference is good only while
    // the exception object lives.
    const std::string& message() const { return message_; }
    const std::string& hint() const { return hint_; }

private:
    std::string message_;
    std::string hint_;
};

class EntityIsNotEnabledException : public EntityException {
public:
    explicit EntityIsNotEnabledException(const std::string& message);
};

class EntityAlreadyHasComponentException : public EntityException {
public:
    EntityAlreadyHasComponentException(int index, const std::string& message,
                                       const std::string& hint);
};

class EntityDoesNotHaveComponentException : public EntityException {
public:
    EntityDoesNotHaveComponentException(int index, const std::string& message,
                                        const std::string& hint);
};

class ComponentIndexOutOfRangeException : public EntityException {
public:
    // totalComponents is the count, one more than the highest valid index.
    ComponentIndexOutOfRangeException(int index, int totalComponents, const std::string& where);
};

class EntityIsAlreadyRetainedByOwnerException : public EntityException {
public:
    explicit EntityIsAlreadyRetainedByOwnerException(const std::string& entity);
};

class EntityIsNotRetainedByOwnerException : public EntityException {
public:
    explicit EntityIsNotRetainedByOwnerException(const std::string& entity);
};

// Meant for more than one member; for an empty group IGroup::SingleEntityBase returns null
// instead.
class GroupSingleEntityException : public EntityException {
public:
    GroupSingleEntityException(const std::string& group, int count);
};

class MatcherException : public EntityException {
public:
    explicit MatcherException(int indices);
};

// PrimaryEntityIndex throws this when another entity already holds the key; an entity meeting its
// own key is accepted.
class EntityIndexException : public EntityException {
public:
    EntityIndexException(const std::string& message, const std::string& hint);
};

class ContextDoesNotHaveEntityIndexException : public EntityException {
public:
    ContextDoesNotHaveEntityIndexException(const std::string& context, const std::string& name);
};

class ContextEntityIndexDoesAlreadyExistException : public EntityException {
public:
    ContextEntityIndexDoesAlreadyExistException(const std::string& context,
                                                const std::string& name);
};

class ContextStillHasRetainedEntitiesException : public EntityException {
public:
    ContextStillHasRetainedEntitiesException(const std::string& context, int count);
};

// A value seen through the wrong type (a component of another class at an index,
// an entity index of another kind).
class InvalidCastException : public EntityException {
public:
    InvalidCastException(const std::string& message, const std::string& hint);
};

}  // namespace ecs

/* bridge_messages.h — the messages of the object-model bridge, one row
 * each, spelt as users see them. */
#pragma once

enum class BridgeMsg : int {
    ClassCannotBeInstantiated, /* class name */
    ObjectGone,
    TooManyHolds,
    /* the figure writer */
    CompanionFileNotOpened,    /* the companion file's path */
    TooManyStoredValues,
    /* structures of object trees */
    ParentArraySize,
    InvalidParentHandle,
    UnrecognizedObjectType,    /* the type text */
    /* the Java bridge */
    OutOfMemory,
    TwoElementVector,
    ExpectedJavaObject,
    /* Java bean classes */
    NoBeanClass,               /* class name */
    UnableToCreate,            /* class name */
    UnknownClassKind,          /* the kind */
    AlreadyRegistered,         /* class name */
    ClassNameInUse,            /* class name */
    UnableToRegisterBean,      /* Java class name */
    NoBeanProperties,          /* class name */
    BuiltInClass,              /* class name */
    BeanObjectsExist,          /* class name twice */
    GrandfatheredJavaProp,
    CallbackClassMissing,
    NoGetCallbackData,
    NoAddCallback,
    NoRemoveCallback,
    CallbackDataMissing,
    NoBeanIndexField,
    NoCallbackIndexField,
    NoEventDataField,
    NameMustBeString,
    NameMustBeIdentifier,
    Count
};

const char *bridgeMessageText(BridgeMsg m);

// The observer callback classes: each method converts the host's arguments (wrappers made for
// the call) and calls one listener operation; a destroyed listener makes the call do nothing.
#include "callbacks/CallbackBinding.h"
#include "callbacks/CallbackClasses.h"

#include "api/ObserverInterfaces.h"
#include "ruby/RubyCall.h"
#include "ruby/RubyConvert.h"
#include "ruby/RubyEdge.h"
#include "rubyimpl/ComponentDefinition.h"
#include "rubyimpl/Entities.h"
#include "rubyimpl/Entity.h"
#include "rubyimpl/Layer.h"
#include "rubyimpl/LayerFolder.h"
#include "rubyimpl/Layers.h"
#include "rubyimpl/Material.h"
#include "rubyimpl/Model.h"
#include "rubyimpl/Page.h"
#include "rubyimpl/Pages.h"
#include "rubyimpl/RenderingOptions.h"
#include "rubyimpl/Selection.h"
#include "rubyimpl/ShadowInfo.h"
#include "rubyimpl/View.h"

namespace Vistrel::Sketchup::SketchupApi::RubyImpl {

namespace {

template <class T>
std::shared_ptr<T> shared(VALUE value)
{
    return std::make_shared<T>(value);
}

} // namespace

// One callback method: F(self, args...) calls the listener of interface I, if it still lives.
#define VISTREL_CALLBACK(function, I, params, ...)                                                                     \
    static VALUE function params                                                                                       \
    {                                                                                                                  \
        return Ruby::Edge([&]() -> VALUE {                                                                             \
            if (I* listener = CallbackBinding::ListenerOf<I>(self)) {                                                  \
                __VA_ARGS__;                                                                                           \
            }                                                                                                          \
            return Qnil;                                                                                               \
        });                                                                                                            \
    }

// ---- application ----------------------------------------------------------------------------

VISTREL_CALLBACK(appActivate, IAppObserver, (VALUE self, VALUE m), listener->OnActivateModel(shared<Model>(m)))
VISTREL_CALLBACK(appNew, IAppObserver, (VALUE self, VALUE m), listener->OnNewModel(shared<Model>(m)))
VISTREL_CALLBACK(appOpen, IAppObserver, (VALUE self, VALUE m), listener->OnOpenModel(shared<Model>(m)))
VISTREL_CALLBACK(appQuit, IAppObserver, (VALUE self), listener->OnQuit())

static VALUE appExpectsStartup(VALUE)
{
    return Qtrue;
}

void AppObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<IAppObserver>("AppObserver", "AppObserver");
    CallbackBinding::DefineMethod(klass, "expectsStartupModelNotifications", RUBY_METHOD_FUNC(appExpectsStartup), 0);
    CallbackBinding::DefineMethod(klass, "onActivateModel", RUBY_METHOD_FUNC(appActivate), 1);
    CallbackBinding::DefineMethod(klass, "onNewModel", RUBY_METHOD_FUNC(appNew), 1);
    CallbackBinding::DefineMethod(klass, "onOpenModel", RUBY_METHOD_FUNC(appOpen), 1);
    CallbackBinding::DefineMethod(klass, "onQuit", RUBY_METHOD_FUNC(appQuit), 0);
}

// ---- model ----------------------------------------------------------------------------------

#define VISTREL_MODEL_CALLBACK(function, operation)                                                                    \
    VISTREL_CALLBACK(function, IModelObserver, (VALUE self, VALUE m), listener->operation(shared<Model>(m)))
VISTREL_MODEL_CALLBACK(modelActivePath, OnActivePathChanged)
VISTREL_MODEL_CALLBACK(modelPostSave, OnPostSaveModel)
VISTREL_MODEL_CALLBACK(modelPreSave, OnPreSaveModel)
VISTREL_MODEL_CALLBACK(modelAbort, OnTransactionAbort)
VISTREL_MODEL_CALLBACK(modelCommit, OnTransactionCommit)
VISTREL_MODEL_CALLBACK(modelEmpty, OnTransactionEmpty)
VISTREL_MODEL_CALLBACK(modelRedo, OnTransactionRedo)
VISTREL_MODEL_CALLBACK(modelStart, OnTransactionStart)
VISTREL_MODEL_CALLBACK(modelUndo, OnTransactionUndo)
#undef VISTREL_MODEL_CALLBACK

void ModelObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<IModelObserver>("ModelObserver", "ModelObserver");
    CallbackBinding::DefineMethod(klass, "onActivePathChanged", RUBY_METHOD_FUNC(modelActivePath), 1);
    CallbackBinding::DefineMethod(klass, "onPostSaveModel", RUBY_METHOD_FUNC(modelPostSave), 1);
    CallbackBinding::DefineMethod(klass, "onPreSaveModel", RUBY_METHOD_FUNC(modelPreSave), 1);
    CallbackBinding::DefineMethod(klass, "onTransactionAbort", RUBY_METHOD_FUNC(modelAbort), 1);
    CallbackBinding::DefineMethod(klass, "onTransactionCommit", RUBY_METHOD_FUNC(modelCommit), 1);
    CallbackBinding::DefineMethod(klass, "onTransactionEmpty", RUBY_METHOD_FUNC(modelEmpty), 1);
    CallbackBinding::DefineMethod(klass, "onTransactionRedo", RUBY_METHOD_FUNC(modelRedo), 1);
    CallbackBinding::DefineMethod(klass, "onTransactionStart", RUBY_METHOD_FUNC(modelStart), 1);
    CallbackBinding::DefineMethod(klass, "onTransactionUndo", RUBY_METHOD_FUNC(modelUndo), 1);
}

// ---- entities and entity --------------------------------------------------------------------

VISTREL_CALLBACK(entitiesAdded, IEntitiesObserver, (VALUE self, VALUE es, VALUE e),
                 listener->OnElementAdded(shared<Entities>(es), Entity::Create(e)))
VISTREL_CALLBACK(entitiesModified, IEntitiesObserver, (VALUE self, VALUE es, VALUE e),
                 listener->OnElementModified(shared<Entities>(es), Entity::Create(e)))
VISTREL_CALLBACK(entitiesRemoved, IEntitiesObserver, (VALUE self, VALUE es, VALUE id),
                 auto entities = shared<Entities>(es);
                 const long entityId = Ruby::ToLong(id); listener->OnElementRemoved(entities, entityId))
VISTREL_CALLBACK(entitiesErased, IEntitiesObserver, (VALUE self, VALUE es),
                 listener->OnEraseEntities(shared<Entities>(es)))

void EntitiesObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<IEntitiesObserver>("EntitiesObserver", "EntitiesObserver");
    CallbackBinding::DefineMethod(klass, "onElementAdded", RUBY_METHOD_FUNC(entitiesAdded), 2);
    CallbackBinding::DefineMethod(klass, "onElementModified", RUBY_METHOD_FUNC(entitiesModified), 2);
    CallbackBinding::DefineMethod(klass, "onElementRemoved", RUBY_METHOD_FUNC(entitiesRemoved), 2);
    CallbackBinding::DefineMethod(klass, "onEraseEntities", RUBY_METHOD_FUNC(entitiesErased), 1);
}

VISTREL_CALLBACK(entityChanged, IEntityObserver, (VALUE self, VALUE e), listener->OnChangeEntity(shared<Entity>(e)))
VISTREL_CALLBACK(entityErased, IEntityObserver, (VALUE self, VALUE e), listener->OnEraseEntity(shared<Entity>(e)))

void EntityObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<IEntityObserver>("EntityObserver", "EntityObserver");
    CallbackBinding::DefineMethod(klass, "onChangeEntity", RUBY_METHOD_FUNC(entityChanged), 1);
    CallbackBinding::DefineMethod(klass, "onEraseEntity", RUBY_METHOD_FUNC(entityErased), 1);
}

// ---- materials and definitions --------------------------------------------------------------

#define VISTREL_MATERIAL_CALLBACK(function, operation)                                                                 \
    VISTREL_CALLBACK(function, IMaterialsObserver, (VALUE self, VALUE, VALUE m),                                       \
                     listener->operation(Material::CreateMaterial(m)))
VISTREL_MATERIAL_CALLBACK(materialAdd, OnMaterialAdd)
VISTREL_MATERIAL_CALLBACK(materialChange, OnMaterialChange)
VISTREL_MATERIAL_CALLBACK(materialRemove, OnMaterialRemove)
VISTREL_MATERIAL_CALLBACK(materialUndoRedo, OnMaterialUndoRedo)
VISTREL_MATERIAL_CALLBACK(materialSetCurrent, OnMaterialSetCurrent)
#undef VISTREL_MATERIAL_CALLBACK

void MaterialsObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<IMaterialsObserver>("MaterialsObserver", "MaterialsObserver");
    CallbackBinding::DefineMethod(klass, "onMaterialAdd", RUBY_METHOD_FUNC(materialAdd), 2);
    CallbackBinding::DefineMethod(klass, "onMaterialChange", RUBY_METHOD_FUNC(materialChange), 2);
    CallbackBinding::DefineMethod(klass, "onMaterialRemove", RUBY_METHOD_FUNC(materialRemove), 2);
    CallbackBinding::DefineMethod(klass, "onMaterialUndoRedo", RUBY_METHOD_FUNC(materialUndoRedo), 2);
    CallbackBinding::DefineMethod(klass, "onMaterialSetCurrent", RUBY_METHOD_FUNC(materialSetCurrent), 2);
}

VISTREL_CALLBACK(componentAdded, IDefinitionsObserver, (VALUE self, VALUE, VALUE d),
                 listener->OnComponentAdded(shared<ComponentDefinition>(d)))
VISTREL_CALLBACK(componentRemoved, IDefinitionsObserver, (VALUE self, VALUE, VALUE), listener->OnComponentRemoved())

void DefinitionsObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<IDefinitionsObserver>("DefinitionsObserver", "DefinitionsObserver");
    CallbackBinding::DefineMethod(klass, "onComponentAdded", RUBY_METHOD_FUNC(componentAdded), 2);
    CallbackBinding::DefineMethod(klass, "onComponentRemoved", RUBY_METHOD_FUNC(componentRemoved), 2);
}

// ---- layers ---------------------------------------------------------------------------------

VISTREL_CALLBACK(layerCurrent, ILayersObserver, (VALUE self, VALUE ls, VALUE l),
                 listener->OnCurrentLayerChanged(shared<Layers>(ls), shared<Layer>(l)))
VISTREL_CALLBACK(layerAdded, ILayersObserver, (VALUE self, VALUE ls, VALUE l),
                 listener->OnLayerAdded(shared<Layers>(ls), shared<Layer>(l)))
VISTREL_CALLBACK(layerChanged, ILayersObserver, (VALUE self, VALUE ls, VALUE l),
                 listener->OnLayerChanged(shared<Layers>(ls), shared<Layer>(l)))
VISTREL_CALLBACK(layerRemoved, ILayersObserver, (VALUE self, VALUE ls, VALUE),
                 listener->OnLayerRemoved(shared<Layers>(ls)))
VISTREL_CALLBACK(layersRemovedAll, ILayersObserver, (VALUE self, VALUE ls),
                 listener->OnRemoveAllLayers(shared<Layers>(ls)))
VISTREL_CALLBACK(layerFolderChanged, ILayersObserver, (VALUE self, VALUE ls, VALUE f),
                 listener->OnLayerFolderChanged(shared<Layers>(ls), shared<LayerFolder>(f)))
VISTREL_CALLBACK(layerFolderRemoved, ILayersObserver, (VALUE self, VALUE ls, VALUE),
                 listener->OnLayerFolderRemoved(shared<Layers>(ls)))
VISTREL_CALLBACK(layerParentFolder, ILayersObserver, (VALUE self, VALUE ls, VALUE l),
                 listener->OnParentFolderChanged(shared<Layers>(ls), shared<Layer>(l)))

void LayersObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<ILayersObserver>("LayersObserver", "LayersObserver");
    CallbackBinding::DefineMethod(klass, "onCurrentLayerChanged", RUBY_METHOD_FUNC(layerCurrent), 2);
    CallbackBinding::DefineMethod(klass, "onLayerAdded", RUBY_METHOD_FUNC(layerAdded), 2);
    CallbackBinding::DefineMethod(klass, "onLayerChanged", RUBY_METHOD_FUNC(layerChanged), 2);
    CallbackBinding::DefineMethod(klass, "onLayerRemoved", RUBY_METHOD_FUNC(layerRemoved), 2);
    CallbackBinding::DefineMethod(klass, "onRemoveAllLayers", RUBY_METHOD_FUNC(layersRemovedAll), 1);
    CallbackBinding::DefineMethod(klass, "onLayerFolderChanged", RUBY_METHOD_FUNC(layerFolderChanged), 2);
    CallbackBinding::DefineMethod(klass, "onLayerFolderRemoved", RUBY_METHOD_FUNC(layerFolderRemoved), 2);
    CallbackBinding::DefineMethod(klass, "onParentFolderChanged", RUBY_METHOD_FUNC(layerParentFolder), 2);
}

// ---- pages, shadow info, rendering options, tools, view, selection, frames ------------------

VISTREL_CALLBACK(pagesModified, IPagesObserver, (VALUE self, VALUE ps), listener->OnContentsModified(shared<Pages>(ps)))
VISTREL_CALLBACK(pageAdded, IPagesObserver, (VALUE self, VALUE ps, VALUE p),
                 listener->OnElementAdded(shared<Pages>(ps), shared<Page>(p)))
VISTREL_CALLBACK(pageRemoved, IPagesObserver, (VALUE self, VALUE ps, VALUE p),
                 listener->OnElementRemoved(shared<Pages>(ps), shared<Page>(p)))

void PagesObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<IPagesObserver>("PagesObserver", "PagesObserver");
    CallbackBinding::DefineMethod(klass, "onContentsModified", RUBY_METHOD_FUNC(pagesModified), 1);
    CallbackBinding::DefineMethod(klass, "onElementAdded", RUBY_METHOD_FUNC(pageAdded), 2);
    CallbackBinding::DefineMethod(klass, "onElementRemoved", RUBY_METHOD_FUNC(pageRemoved), 2);
}

VISTREL_CALLBACK(
    shadowChanged, IShadowInfoObserver, (VALUE self, VALUE s, VALUE type), const ShadowInfo shadowInfo(s);
    const auto changeType = static_cast<ShadowInfoChangeType>(static_cast<std::int32_t>(Ruby::ToLong(type)));
    listener->OnShadowInfoChanged(shadowInfo, changeType))

void ShadowInfoObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<IShadowInfoObserver>("ShadowInfoObserver", "ShadowInfoObserver");
    CallbackBinding::DefineMethod(klass, "onShadowInfoChanged", RUBY_METHOD_FUNC(shadowChanged), 2);
}

VISTREL_CALLBACK(renderingOptionsChanged, IRenderingOptionsObserver, (VALUE self, VALUE o, VALUE),
                 const RenderingOptions options(o);
                 listener->OnRenderingOptionsChanged(options))

void RenderingOptionsObserver::Init()
{
    const VALUE klass =
        CallbackBinding::Define<IRenderingOptionsObserver>("RenderingOptionsObserver", "RenderingOptionsObserver");
    CallbackBinding::DefineMethod(klass, "onRenderingOptionsChanged", RUBY_METHOD_FUNC(renderingOptionsChanged), 2);
}

VISTREL_CALLBACK(activeToolChanged, IToolsObserver, (VALUE self, VALUE, VALUE name, VALUE id),
                 const int toolId = static_cast<int>(Ruby::ToLong(id));
                 const std::string toolName = Ruby::ToString(name); listener->OnActiveToolChanged(toolId, toolName))

void ToolsObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<IToolsObserver>("ToolsObserver", "ToolsObserver");
    CallbackBinding::DefineMethod(klass, "onActiveToolChanged", RUBY_METHOD_FUNC(activeToolChanged), 3);
}

VISTREL_CALLBACK(viewChanged, IViewObserver, (VALUE self, VALUE v), const View view(v); listener->OnViewChanged(view))

void ViewObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<IViewObserver>("ViewObserver", "ViewObserver");
    CallbackBinding::DefineMethod(klass, "onViewChanged", RUBY_METHOD_FUNC(viewChanged), 1);
}

VISTREL_CALLBACK(selectionAdded, ISelectionObserver, (VALUE self, VALUE s, VALUE e),
                 listener->OnSelectionAdded(shared<Selection>(s), Entity::Create(e)))
VISTREL_CALLBACK(selectionBulk, ISelectionObserver, (VALUE self, VALUE s),
                 listener->OnSelectionBulkChange(shared<Selection>(s)))
VISTREL_CALLBACK(selectionCleared, ISelectionObserver, (VALUE self, VALUE s),
                 listener->OnSelectionCleared(shared<Selection>(s)))
VISTREL_CALLBACK(selectionRemoved, ISelectionObserver, (VALUE self, VALUE s, VALUE e),
                 listener->OnSelectionRemoved(shared<Selection>(s), Entity::Create(e)))

void SelectionObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<ISelectionObserver>("SelectionObserver", "SelectionObserver");
    CallbackBinding::DefineMethod(klass, "onSelectionAdded", RUBY_METHOD_FUNC(selectionAdded), 2);
    CallbackBinding::DefineMethod(klass, "onSelectionBulkChange", RUBY_METHOD_FUNC(selectionBulk), 1);
    CallbackBinding::DefineMethod(klass, "onSelectionCleared", RUBY_METHOD_FUNC(selectionCleared), 1);
    CallbackBinding::DefineMethod(klass, "onSelectionRemoved", RUBY_METHOD_FUNC(selectionRemoved), 2);
    CallbackBinding::DefineMethod(klass, "onSelectedRemoved", RUBY_METHOD_FUNC(selectionRemoved), 2);
}

VISTREL_CALLBACK(frameChange, IFrameChangeObserver, (VALUE self, VALUE, VALUE p, VALUE progress), const Page page(p);
                 const double value = RTEST(progress) ? Ruby::ToDouble(progress) : 0.0;
                 listener->OnFrameChange(page, value))

void FrameChangeObserver::Init()
{
    const VALUE klass = CallbackBinding::Define<IFrameChangeObserver>("FrameChangeObserver", nullptr);
    CallbackBinding::DefineMethod(klass, "frameChange", RUBY_METHOD_FUNC(frameChange), 3);
}

#undef VISTREL_CALLBACK

} // namespace Vistrel::Sketchup::SketchupApi::RubyImpl
